#pragma once
// Linked GL programs of the OpenGL device: the uniform locations the device fills (with the
// versions of the values each program last received, so that only changes are uploaded), and
// programs of the caller's own with their uniform values.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx/ffp_key.h"
#include "platform/gfx/gl_shader_linker.h"
#include "platform/gfx/program.h"
#include "platform/gfx/resource_registry.h"

namespace platform::gfx {

// Groups of device-filled uniforms, each uploaded when its values changed since the program's
// last upload.
enum class UniformGroup : std::uint8_t { Fixup, Transforms, Light, TextureFactor, BumpMatrices, TextureMatrices, Count };

struct StandardLocations {
    GLint positionFixup = -1;
    GLint worldView = -1;
    GLint projection = -1;
    GLint normalMatrix = -1;
    GLint lightDirection = -1;
    GLint lightDiffuse = -1;
    GLint lightSpecular = -1;
    GLint materialDiffuse = -1;
    GLint materialSpecular = -1;
    GLint ambientTerm = -1;
    GLint materialPower = -1;
    GLint textureFactor = -1;
    std::array<GLint, kMaxTextureStages> bumpMatrix{-1, -1, -1, -1};
    std::array<GLint, kMaxTextureStages> textureMatrix{-1, -1, -1, -1};
};

struct LinkedProgram {
    GLuint id = 0;
    StandardLocations at;
    std::array<std::uint64_t, static_cast<std::size_t>(UniformGroup::Count)> versions{};  // 0: never uploaded

    std::uint64_t& Version(UniformGroup group) { return versions[static_cast<std::size_t>(group)]; }
};

// Links a program and looks its device-filled uniforms up; id 0 (and `error`) on failure.
LinkedProgram LinkProgram(GlShaderLinker& linker, std::string_view vertexBody, std::string_view fragmentBody,
                          bool fixedFunctionInputs, std::string& error);

class GlProgram final : public GfxProgram {
public:
    // Null, with the reason in `error`, when the sources do not compile or link.
    static std::shared_ptr<GlProgram> Create(std::shared_ptr<GlShaderLinker> linker, const ResourceRegistry* owner,
                                             std::string_view vertexBody, std::string_view fragmentBody,
                                             std::string& error);
    ~GlProgram() override;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool SetFloat(std::string_view name, float value) override;
    bool SetFloats(std::string_view name, std::span<const float> values) override;
    bool SetMatrix(std::string_view name, const math::Matrix4& matrix) override;

    const ResourceRegistry* Owner() const { return owner_; }
    bool HasVertexStage() const { return !vertexBody_.empty(); }

    // The linked program to draw with: the one program, or, without a vertex stage of its own, the
    // variant for the fixed-function vertex stage `vertexKey` (linked on first use). Null when
    // linking fails.
    LinkedProgram* Select(const FfpKey& vertexKey);
    // Uploads the uniform values the last selected program (now the current GL program) has not
    // received; returns how many uniforms were uploaded.
    std::uint32_t UploadValues();

private:
    struct Uniform {
        std::string name;
        GLenum type = GL_FLOAT;
        std::uint32_t components = 1;  // floats per element
        std::uint32_t elements = 1;
        std::vector<float> values;
        std::uint64_t version = 0;  // 0: never set
    };
    struct Variant {
        LinkedProgram linked;
        std::vector<GLint> locations;         // per uniform
        std::vector<std::uint64_t> uploaded;  // per uniform
    };

    GlProgram(std::shared_ptr<GlShaderLinker> linker, const ResourceRegistry* owner, std::string_view vertexBody,
              std::string_view fragmentBody);
    bool LinkVariant(const FfpKey* vertexKey, Variant& variant, std::string& error);
    void ReflectUniforms(GLuint program);
    Uniform* Find(std::string_view name, std::uint32_t& element);

    std::shared_ptr<GlShaderLinker> linker_;
    const ResourceRegistry* owner_;
    std::string vertexBody_;
    std::string fragmentBody_;
    std::vector<Uniform> uniforms_;
    std::unique_ptr<Variant> single_;
    std::unordered_map<FfpKey, std::unique_ptr<Variant>, FfpKeyHash> variants_;
    Variant* selected_ = nullptr;
};

}  // namespace platform::gfx
