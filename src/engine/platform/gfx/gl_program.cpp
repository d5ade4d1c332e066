/*
 * Links GLSL programs for the OpenGL device and keeps a caller's uniform values on the CPU until a
 * draw needs them. Create links once and reads the settable uniforms from that link; the setters
 * then only change the CPU copy and raise a version number. For a draw, Select picks the linked
 * variant, the caller makes it current, and UploadValues sends the values whose version differs
 * from what that variant last received. The variants share one uniform list and index their own
 * locations and versions by its order, so the list must stay unchanged after Create.
 */
#include "platform/gfx/gl_program.h"

#include <algorithm>
#include <charconv>

#include "platform/gfx/ffp_shader_source.h"

namespace platform::gfx {
namespace {

// Gives -1 for a name the linked program does not use, including a declared uniform the GLSL
// linker dropped. GL ignores uploads to location -1.
GLint Location(GLuint program, const std::string& name) { return glGetUniformLocation(program, name.c_str()); }

StandardLocations QueryStandardLocations(GLuint program) {
    StandardLocations at;
    at.positionFixup = Location(program, "lp_PositionFixup");
    at.worldView = Location(program, "lp_WorldView");
    at.projection = Location(program, "lp_Projection");
    at.normalMatrix = Location(program, "lp_NormalMatrix");
    at.lightDirection = Location(program, "lp_LightDirection");
    at.lightDiffuse = Location(program, "lp_LightDiffuse");
    at.lightSpecular = Location(program, "lp_LightSpecular");
    at.materialDiffuse = Location(program, "lp_MaterialDiffuse");
    at.materialSpecular = Location(program, "lp_MaterialSpecular");
    at.ambientTerm = Location(program, "lp_AmbientTerm");
    at.materialPower = Location(program, "lp_MaterialPower");
    at.textureFactor = Location(program, "lp_TextureFactor");
    // The stage number is part of the uniform's name: stage 2 looks up lp_BumpMatrix2 and
    // lp_TextureMatrix2.
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        at.bumpMatrix[stage] = Location(program, "lp_BumpMatrix" + std::to_string(stage));
        at.textureMatrix[stage] = Location(program, "lp_TextureMatrix" + std::to_string(stage));
    }
    return at;
}

// Floats per element of the uniform types a caller can set; 0 for the others.
std::uint32_t FloatsOf(GLenum type) {
    switch (type) {
        case GL_FLOAT: return 1;
        case GL_FLOAT_VEC2: return 2;
        case GL_FLOAT_VEC3: return 3;
        case GL_FLOAT_VEC4: return 4;
        case GL_FLOAT_MAT4: return 16;
        // Samplers, integers and the smaller matrices end here. ReflectUniforms skips types of
        // size 0, so the setters return false for them.
        default: return 0;
    }
}

// "name[3]" is element 3 of "name"; a plain name is element 0.
std::string_view SplitElement(std::string_view name, std::uint32_t& element) {
    element = 0;
    const std::size_t open = name.find('[');
    // A struct member such as "lights[0].color" does not end in a bracket and is kept whole, which
    // is how GL lists it. Testing for '[' first also keeps back() from being called on an empty
    // name.
    if (open == std::string_view::npos || name.back() != ']') return name;
    const std::string_view digits = name.substr(open + 1, name.size() - open - 2);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), element);
    // The digits must fill the brackets completely. "a[]", "a[-1]", "a[2x]" and an index too large
    // for 32 bits all give an empty name, which matches no uniform in Find.
    if (error != std::errc{} || end != digits.data() + digits.size()) return {};
    return name.substr(0, open);
}

// Sends all elements in one call to the program that is current in GL: a vec3 array of 4 passes
// count 4 and reads 12 floats.
void Upload(GLint location, GLenum type, std::uint32_t elements, const float* values) {
    const auto count = static_cast<GLsizei>(elements);
    switch (type) {
        case GL_FLOAT: glUniform1fv(location, count, values); return;
        case GL_FLOAT_VEC2: glUniform2fv(location, count, values); return;
        case GL_FLOAT_VEC3: glUniform3fv(location, count, values); return;
        case GL_FLOAT_VEC4: glUniform4fv(location, count, values); return;
        // GL_FALSE means no transpose, so GL takes each run of 16 floats as four columns.
        case GL_FLOAT_MAT4: glUniformMatrix4fv(location, count, GL_FALSE, values); return;
        default: return;
    }
}

// The vertex key a fragment-only program is first linked with: one coordinate set, unlit.
FfpKey ProbeVertexKey() {
    DeviceState probe;
    probe.SetFvf(Fvf::Xyz | Fvf::Tex1);
    probe.SetRender(RenderState::Lighting, false);
    return MakeFfpKey(probe, true);
}

}  // namespace

LinkedProgram LinkProgram(GlShaderLinker& linker, std::string_view vertexBody, std::string_view fragmentBody,
                          bool fixedFunctionInputs, std::string& error) {
    LinkedProgram linked;
    linked.id = linker.Link(vertexBody, fragmentBody, fixedFunctionInputs, error);
    // After a failed link the locations keep their default of -1.
    if (linked.id != 0) linked.at = QueryStandardLocations(linked.id);
    return linked;
}

GlProgram::GlProgram(std::shared_ptr<GlShaderLinker> linker, const ResourceRegistry* owner,
                     std::string_view vertexBody, std::string_view fragmentBody)
    : linker_(std::move(linker)), owner_(owner), vertexBody_(vertexBody), fragmentBody_(fragmentBody) {}

std::shared_ptr<GlProgram> GlProgram::Create(std::shared_ptr<GlShaderLinker> linker, const ResourceRegistry* owner,
                                             std::string_view vertexBody, std::string_view fragmentBody,
                                             std::string& error) {
    if (fragmentBody.empty()) {
        error = "a program needs a fragment source";
        return nullptr;
    }
    // make_shared cannot reach the private constructor, hence the plain new.
    std::shared_ptr<GlProgram> program(new GlProgram(std::move(linker), owner, vertexBody, fragmentBody));
    auto variant = std::make_unique<Variant>();
    const FfpKey probe = ProbeVertexKey();
    // A fragment shader on its own gives no complete program to reflect, so without a vertex
    // source a generated vertex stage is linked to it. This also reports errors in the fragment
    // source here and not at the first draw.
    if (!program->LinkVariant(program->HasVertexStage() ? nullptr : &probe, *variant, error)) return nullptr;
    program->ReflectUniforms(variant->linked.id);
    // LinkVariant ran while uniforms_ was still empty, so this first variant's per-uniform lists
    // have to be filled now, after reflection. Later variants get theirs inside LinkVariant.
    variant->locations.clear();
    for (const Uniform& uniform : program->uniforms_) variant->locations.push_back(Location(variant->linked.id, uniform.name));
    variant->uploaded.assign(program->uniforms_.size(), 0);
    if (program->HasVertexStage()) {
        program->single_ = std::move(variant);
    } else {
        // The probe variant is kept under its key, so a Select with an equal key uses it without
        // linking again.
        program->variants_.emplace(probe, std::move(variant));
    }
    return program;
}

// Variants whose link failed hold id 0, which the linker's Delete ignores, as it does every id
// once the context is gone.
GlProgram::~GlProgram() {
    if (single_) linker_->Delete(single_->linked.id);
    for (auto& [key, variant] : variants_) linker_->Delete(variant->linked.id);
}

// A null key means the program's own vertex source; otherwise the vertex stage is generated from
// the key and the fragment shader also gets the fixed-function inputs.
bool GlProgram::LinkVariant(const FfpKey* vertexKey, Variant& variant, std::string& error) {
    const std::string vertexBody = vertexKey != nullptr ? FfpVertexBody(*vertexKey) : vertexBody_;
    variant.linked = LinkProgram(*linker_, vertexBody, fragmentBody_, vertexKey != nullptr, error);
    // A failed variant keeps empty per-uniform lists, so UploadValues may only follow a Select
    // that returned a program.
    if (variant.linked.id == 0) return false;
    variant.locations.clear();
    for (const Uniform& uniform : uniforms_) variant.locations.push_back(Location(variant.linked.id, uniform.name));
    variant.uploaded.assign(uniforms_.size(), 0);
    return true;
}

void GlProgram::ReflectUniforms(GLuint program) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, &length, &size, &type, name);
        std::string_view view(name, static_cast<std::size_t>(length));
        // GL lists an array as "name[0]"; the suffix is cut so that Find can compare base names.
        if (view.ends_with("[0]")) view.remove_suffix(3);
        // The lp_ prefix is reserved for uniforms the device fills itself, so callers cannot set
        // them by name.
        if (view.starts_with("lp_") || FloatsOf(type) == 0) continue;
        Uniform uniform;
        uniform.name = std::string(view);
        uniform.type = type;
        uniform.components = FloatsOf(type);
        uniform.elements = static_cast<std::uint32_t>(std::max(size, 1));
        // A vec3 array of 4 gets 3 * 4 = 12 zeros. Uploads send the whole array, so elements the
        // caller has not set arrive as zero once another element is set.
        uniform.values.assign(static_cast<std::size_t>(uniform.components) * uniform.elements, 0.0f);
        uniforms_.push_back(std::move(uniform));
    }
}

GlProgram::Uniform* GlProgram::Find(std::string_view name, std::uint32_t& element) {
    const std::string_view base = SplitElement(name, element);
    const auto found = std::find_if(uniforms_.begin(), uniforms_.end(), [&](const Uniform& u) { return u.name == base; });
    // An index past the end is treated like an unknown name. The pointer returned points into
    // uniforms_ and relies on that list not growing.
    if (found == uniforms_.end() || element >= found->elements) return nullptr;
    return &*found;
}

// Writes one or more whole elements starting at the named one. For a vec3 array of 4, "v[2]" with
// 6 floats starts at 6 and ends at 12, which fits; 9 floats would end at 15 and are refused with
// nothing changed.
bool GlProgram::SetFloats(std::string_view name, std::span<const float> values) {
    std::uint32_t element = 0;
    Uniform* uniform = Find(name, element);
    if (uniform == nullptr || values.empty() || values.size() % uniform->components != 0) return false;
    const std::size_t start = static_cast<std::size_t>(element) * uniform->components;
    if (start + values.size() > uniform->values.size()) return false;
    std::copy(values.begin(), values.end(), uniform->values.begin() + static_cast<std::ptrdiff_t>(start));
    // Raised even when the new values equal the old ones, so every successful call leads to one
    // more upload per variant that is drawn with.
    ++uniform->version;
    return true;
}

bool GlProgram::SetFloat(std::string_view name, float value) { return SetFloats(name, std::span<const float>(&value, 1)); }

bool GlProgram::SetMatrix(std::string_view name, const math::Matrix4& matrix) {
    std::uint32_t element = 0;
    const Uniform* uniform = Find(name, element);
    // SetFloats checks only the number of floats, and 16 would also fit a vec4 array of 4, so the
    // type is tested here.
    if (uniform == nullptr || uniform->type != GL_FLOAT_MAT4) return false;
    return SetFloats(name, std::span<const float>(matrix.Data(), 16));
}

LinkedProgram* GlProgram::Select(const FfpKey& vertexKey) {
    selected_ = single_.get();
    if (selected_ == nullptr) {
        auto found = variants_.find(vertexKey);
        if (found == variants_.end()) {
            auto variant = std::make_unique<Variant>();
            std::string error;
            LinkVariant(&vertexKey, *variant, error);  // a failed link leaves id 0: nothing is drawn
            // A failed variant is stored too, so a bad combination is linked once and not again on
            // every draw.
            found = variants_.emplace(vertexKey, std::move(variant)).first;
        }
        selected_ = found->second.get();
    }
    return selected_->linked.id != 0 ? &selected_->linked : nullptr;
}

std::uint32_t GlProgram::UploadValues() {
    if (selected_ == nullptr) return 0;
    std::uint32_t uploads = 0;
    for (std::size_t i = 0; i < uniforms_.size(); ++i) {
        const Uniform& uniform = uniforms_[i];
        // A uniform that was never set has version 0, equal to the initial uploaded value, so it
        // is not sent and keeps any initial value written in the GLSL source. Location -1 means
        // this variant does not use it.
        if (selected_->uploaded[i] == uniform.version || selected_->locations[i] < 0) continue;
        Upload(selected_->locations[i], uniform.type, uniform.elements, uniform.values.data());
        selected_->uploaded[i] = uniform.version;
        ++uploads;
    }
    return uploads;
}

}  // namespace platform::gfx
