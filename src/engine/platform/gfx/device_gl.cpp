#include "platform/gfx/device_gl.h"

#include <algorithm>

#include "platform/gfx/ffp_shader_source.h"
#include "platform/gfx/gl_buffers.h"

namespace platform::gfx {
namespace {

// The largest texture side the device offers, whatever the driver allows beyond it.
constexpr GLint kTextureSizeLimit = 8192;

GLenum GlBlend(Blend blend) {
    switch (blend) {
        case Blend::Zero: return GL_ZERO;
        case Blend::One: return GL_ONE;
        case Blend::SrcColor: return GL_SRC_COLOR;
        case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case Blend::SrcAlpha: return GL_SRC_ALPHA;
        case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case Blend::DestAlpha: return GL_DST_ALPHA;
        case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case Blend::DestColor: return GL_DST_COLOR;
        case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum GlCompare(CompareFunc func) {
    switch (func) {
        case CompareFunc::Never: return GL_NEVER;
        case CompareFunc::Less: return GL_LESS;
        case CompareFunc::Equal: return GL_EQUAL;
        case CompareFunc::LessEqual: return GL_LEQUAL;
        case CompareFunc::Greater: return GL_GREATER;
        case CompareFunc::NotEqual: return GL_NOTEQUAL;
        case CompareFunc::GreaterEqual: return GL_GEQUAL;
        case CompareFunc::Always: return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

GLint GlMinFilter(TextureFilter min, TextureFilter mip) {
    const bool linear = min == TextureFilter::Linear;
    switch (mip) {
        case TextureFilter::Point: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        case TextureFilter::Linear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        case TextureFilter::None: break;
    }
    return linear ? GL_LINEAR : GL_NEAREST;
}

GLint GlAddress(TextureAddress address) {
    switch (address) {
        case TextureAddress::Mirror: return GL_MIRRORED_REPEAT;
        case TextureAddress::Clamp: return GL_CLAMP_TO_EDGE;
        case TextureAddress::Wrap: break;
    }
    return GL_REPEAT;
}

// A 1 x 1 texture holding one texel.
std::shared_ptr<GlTexture> MakeSolidTexture(const RegistryPtr& registry, const GlLifePtr& life, Format format,
                                            const Texel& texel) {
    auto texture = std::make_shared<GlTexture>(registry, life, TextureParams{1, 1, 1, Usage::None, format, Pool::Managed}, true);
    const std::optional<LockedRect> locked = texture->LockRect(0);
    EncodeTexel(format, texel, locked->bits);
    texture->UnlockRect(0);
    return texture;
}

void SetAttribute(GLuint location, int offset, GLint size, GLenum type, GLboolean normalised, GLsizei stride,
                  std::uintptr_t base) {
    if (offset < 0) {
        glDisableVertexAttribArray(location);
        return;
    }
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, type, normalised, stride, reinterpret_cast<const void*>(base + offset));
}

void UploadMatrix(GLint location, const math::Matrix4& matrix) {
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.Data());
}

void UploadColour(GLint location, const ColorValue& colour) { glUniform4f(location, colour.r, colour.g, colour.b, colour.a); }

}  // namespace

std::unique_ptr<GlGfxDevice> GlGfxDevice::Create(const DeviceConfig& config, std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "the device needs OpenGL 3.3 or later";
        return nullptr;
    }
    if (config.width == 0 || config.height == 0) {
        error = "the back buffer needs a width and a height";
        return nullptr;
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const auto limit = static_cast<std::uint32_t>(std::min(maxSize, kTextureSizeLimit));
    const bool clipControl = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    const auto* sharing = dynamic_cast<const GlGfxDevice*>(config.shareWith);
    if (config.shareWith != nullptr && sharing == nullptr) {
        error = "an OpenGL device shares resources only with another OpenGL device";
        return nullptr;
    }
    std::unique_ptr<GlGfxDevice> device(new GlGfxDevice(config, sharing, limit, clipControl));
    if (!device->Initialise(config.width, config.height, error)) return nullptr;
    return device;
}

GlGfxDevice::GlGfxDevice(const DeviceConfig& config, const GlGfxDevice* sharing, std::uint32_t maxTextureSize, bool clipControl)
    : DeviceCommon(maxTextureSize, config.backBufferFormat, sharing != nullptr ? sharing->Group() : nullptr),
      life_(sharing != nullptr ? sharing->life_ : std::make_shared<GlContextLife>()),
      presentTarget_(config.presentTarget),
      clipControl_(clipControl) {
    ++life_->devices;
}

bool GlGfxDevice::Initialise(std::uint32_t width, std::uint32_t height, std::string& error) {
    if (width > maxTextureSize_ || height > maxTextureSize_) {
        error = "the back buffer is larger than the device allows";
        return false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CCW);  // clockwise on the target, seen with y downwards
    if (clipControl_) glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenFramebuffers(1, &presentFramebuffer_);
    glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    for (GLuint unit = 0; unit < kMaxTextureStages; ++unit) glBindSampler(unit, samplers_[unit]);
    whiteTexture_ = MakeSolidTexture(registry_, life_, Format::A8R8G8B8, {1.0f, 1.0f, 1.0f, 1.0f});
    flatBumpTexture_ = MakeSolidTexture(registry_, life_, Format::V8U8, {0.0f, 0.0f, 1.0f, 1.0f});
    RecreateBackBuffer(width, height);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the back buffer framebuffer is incomplete";
        return false;
    }
    return true;
}

GlGfxDevice::~GlGfxDevice() {
    state_.ResetToDefaults();
    backBuffer_.reset();
    depthStencil_.reset();
    currentTarget_.reset();
    currentDepth_.reset();
    whiteTexture_.reset();
    flatBumpTexture_.reset();
    for (auto& [key, program] : fixedFunctionPrograms_) linker_->Delete(program.id);
    glDeleteRenderbuffers(1, &depthRenderbuffer_);
    glDeleteFramebuffers(1, &drawFramebuffer_);
    glDeleteFramebuffers(1, &presentFramebuffer_);
    glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
    glDeleteVertexArrays(1, &vertexArray_);
    life_->alive = --life_->devices > 0;
}

DeviceCaps GlGfxDevice::Caps() const { return {true, kMaxTextureStages, maxTextureSize_}; }

TexturePtr GlGfxDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Usage usage,
                                      Format format, Pool pool) {
    const TextureParams params{width, height, levels, usage, format, pool};
    if (TextureParamsProblem(params, maxTextureSize_) != nullptr) return nullptr;
    return std::make_shared<GlTexture>(registry_, life_, params, !HasFlag(usage, Usage::RenderTarget));
}

VertexBufferPtr GlGfxDevice::MakeVertexBuffer(const BufferDesc& desc) {
    return std::make_shared<GlVertexBuffer>(registry_, life_, desc);
}

IndexBufferPtr GlGfxDevice::MakeIndexBuffer(const BufferDesc& desc) {
    return std::make_shared<GlIndexBuffer>(registry_, life_, desc);
}

ProgramPtr GlGfxDevice::CreateProgram(std::string_view vertexSource, std::string_view fragmentSource,
                                      std::string& error) {
    return GlProgram::Create(linker_, registry_.get(), vertexSource, fragmentSource, error);
}

bool GlGfxDevice::AcceptsProgram(const GfxProgram& program) const {
    const auto* own = dynamic_cast<const GlProgram*>(&program);
    return own != nullptr && Accepts(own->Owner());
}

bool GlGfxDevice::Clear(ClearFlags flags, std::uint32_t argb, float z, std::uint32_t stencil) {
    if (!ClearAllowed(flags)) return false;
    if (targetsDirty_) ApplyTargets();
    if (HasFlag(flags, ClearFlags::Target)) {
        const ColorValue colour = ColorValue::FromArgb(argb);
        SuspendScissor();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
        state_.Invalidate(kDirtyColorMask);
    }
    if (currentDepth_ != depthStencil_) return true;  // a stale depth surface of an earlier back buffer
    if (HasFlag(flags, ClearFlags::ZBuffer)) pendingDepthClear_ = std::clamp(z, 0.0f, 1.0f);
    if (HasFlag(flags, ClearFlags::Stencil)) pendingStencilClear_ = static_cast<GLint>(stencil & 0xFF);
    if (depthAttached_) ClearPendingDepth();
    return true;
}

bool GlGfxDevice::EndScene() {
    if (!DeviceCommon::EndScene()) return false;
    SuspendScissor();
    return true;
}

bool GlGfxDevice::Present() {
    if (inScene_) return false;
    if (presentTarget_ == nullptr) return true;
    const SurfaceDesc desc = backBuffer_->Desc();
    const auto width = static_cast<GLint>(presentTarget_->FrameWidth());
    const auto height = static_cast<GLint>(presentTarget_->FrameHeight());
    const bool sameSize = width == static_cast<GLint>(desc.width) && height == static_cast<GLint>(desc.height);
    SuspendScissor();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, presentTarget_->Framebuffer());
    // The back buffer's first row is the top; the window's first row is the bottom.
    glBlitFramebuffer(0, 0, static_cast<GLint>(desc.width), static_cast<GLint>(desc.height), 0, height, width, 0,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    presentTarget_->SwapBuffers();
    return true;
}

// Whoever shares the context may have bound a framebuffer of its own and set the viewport since
// the last scene; the states the device sets stay as it set them.
bool GlGfxDevice::BeginScene() {
    if (!DeviceCommon::BeginScene()) return false;
    if (!targetsDirty_) {
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
        const SurfaceDesc desc = currentTarget_->Desc();
        glViewport(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
    }
    return true;
}

DeviceStats GlGfxDevice::Stats() const {
    DeviceStats stats = DeviceCommon::Stats();
    stats.programsCompiled = linker_->LinkedCount();
    return stats;
}

bool GlGfxDevice::FetchPixels(const Surface& surface, std::vector<std::uint8_t>& bytes) {
    const TextureBase& texture = *surface.Texture();
    const std::uint32_t level = surface.Level();
    if (texture.HasCpuCopy()) {
        const std::span<const std::uint8_t> copy = texture.LevelBytes(level);
        bytes.assign(copy.begin(), copy.end());
        return !bytes.empty();
    }
    const GlFormat gl = GlFormatOf(texture.TexelFormat());
    bytes.resize(static_cast<std::size_t>(texture.LevelPitch(level)) * texture.LevelHeight(level));
    BindScratchTexture(static_cast<const GlTexture&>(texture).Name());
    glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(level), gl.format, gl.type, bytes.data());
    return true;
}

bool GlGfxDevice::RecreateBackBuffer(std::uint32_t width, std::uint32_t height) {
    // The back buffer is the device's own: managed, so it is not counted among default-pool resources.
    const TextureParams params{width, height, 1, Usage::RenderTarget, backBufferFormat_, Pool::Managed};
    auto texture = std::make_shared<GlTexture>(registry_, life_, params, false);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    depthAttached_ = false;
    glDeleteRenderbuffers(1, &depthRenderbuffer_);
    glGenRenderbuffers(1, &depthRenderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glBindFramebuffer(GL_FRAMEBUFFER, presentFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->Name(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    InstallBackBuffer(Surface::BackBuffer(std::move(texture)), Surface::DepthStencil(registry_, width, height));
    ClearNewBackBuffer();
    return true;
}

// New buffers start defined: colour transparent black now; depth at the far plane and stencil 0
// when the depth buffer is first attached.
void GlGfxDevice::ClearNewBackBuffer() {
    ApplyTargets();
    SuspendScissor();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    state_.Invalidate(kDirtyColorMask);
    pendingDepthClear_ = 1.0f;
    pendingStencilClear_ = 0;
}

void GlGfxDevice::AttachDepth(bool attach) {
    if (attach == depthAttached_) return;
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, attach ? depthRenderbuffer_ : 0);
    depthAttached_ = attach;
    if (attach) ClearPendingDepth();
}

void GlGfxDevice::ClearPendingDepth() {
    GLbitfield bits = 0;
    if (pendingDepthClear_) {
        glDepthMask(GL_TRUE);
        glClearDepth(*pendingDepthClear_);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (pendingStencilClear_) {
        glStencilMask(0xFF);
        glClearStencil(*pendingStencilClear_);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0) {
        SuspendScissor();
        glClear(bits);
    }
    pendingDepthClear_.reset();
    pendingStencilClear_.reset();
    state_.Invalidate(kDirtyDepth);
}

void GlGfxDevice::SuspendScissor() {
    glDisable(GL_SCISSOR_TEST);
    state_.Invalidate(kDirtyScissor);
}

void GlGfxDevice::ForgetBindingsAfterDeletions() {
    if (life_->deletions == seenDeletions_) return;
    seenDeletions_ = life_->deletions;
    boundTextures_.fill(kUnknown);
    boundIndices_ = kUnknown;
    currentProgram_ = kUnknown;
    state_.Invalidate(kDirtyStream);
}

void GlGfxDevice::ApplyTargets() {
    const auto& colour = static_cast<const GlTexture&>(*currentTarget_->Texture());
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.Name(),
                           static_cast<GLint>(currentTarget_->Level()));
    const SurfaceDesc desc = currentTarget_->Desc();
    glViewport(0, 0, static_cast<GLsizei>(desc.width), static_cast<GLsizei>(desc.height));
    values_.fixup[0] = 1.0f / static_cast<float>(desc.width);
    values_.fixup[1] = 1.0f / static_cast<float>(desc.height);
    values_.fixup[2] = clipControl_ ? 1.0f : 2.0f;  // depth 0..1, or remapped to -1..1 without clip control
    values_.fixup[3] = clipControl_ ? 0.0f : -1.0f;
    ++Version(UniformGroup::Fixup);
    state_.Invalidate(kDirtyColorMask | kDirtyScissor);  // the mask and the scissor depend on the target
    targetsDirty_ = false;
}

void GlGfxDevice::ApplyRasterStates(std::uint32_t dirty) {
    if ((dirty & kDirtyBlend) != 0) {
        if (state_.Render(RenderState::AlphaBlendEnable) != 0) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glBlendFunc(GlBlend(static_cast<Blend>(state_.Render(RenderState::SrcBlend))),
                    GlBlend(static_cast<Blend>(state_.Render(RenderState::DestBlend))));
    }
    if ((dirty & kDirtyDepth) != 0) {
        if (state_.Render(RenderState::ZEnable) != 0) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(state_.Render(RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);
        glDepthFunc(GlCompare(static_cast<CompareFunc>(state_.Render(RenderState::ZFunc))));
    }
    if ((dirty & kDirtyCull) != 0) {
        const auto cull = static_cast<Cull>(state_.Render(RenderState::CullMode));
        if (cull == Cull::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == Cull::CW ? GL_FRONT : GL_BACK);
        }
    }
    if ((dirty & kDirtyColorMask) != 0) {
        // A target without alpha keeps none whatever the mask says; leaving its alpha bit set
        // lets the driver write whole pixels instead of merging channels.
        const std::uint32_t mask = state_.Render(RenderState::ColorWriteEnable);
        const bool targetHasAlpha = currentTarget_->Desc().format != Format::X8R8G8B8;
        glColorMask((mask & kColorWriteRed) != 0, (mask & kColorWriteGreen) != 0, (mask & kColorWriteBlue) != 0,
                    (mask & kColorWriteAlpha) != 0 || !targetHasAlpha);
    }
    if ((dirty & kDirtyScissor) != 0) ApplyScissor();
}

// Rendering is flipped vertically (lp_PositionFixup), so row 0 of a GL target is its top row and
// the device's top-down rectangle maps to glScissor without turning it over. The rectangle is
// clipped to the target so that GL receives sizes it accepts.
void GlGfxDevice::ApplyScissor() {
    if (state_.Render(RenderState::ScissorTestEnable) == 0) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const SurfaceDesc desc = currentTarget_->Desc();
    const ScissorRect& rect = state_.Scissor();
    const std::int32_t right = std::min(rect.right, static_cast<std::int32_t>(desc.width));
    const std::int32_t bottom = std::min(rect.bottom, static_cast<std::int32_t>(desc.height));
    const std::int32_t left = std::min(rect.left, right);
    const std::int32_t top = std::min(rect.top, bottom);
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, top, right - left, bottom - top);
}

void GlGfxDevice::ApplySamplers(std::uint32_t dirty) {
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        if ((dirty & (kDirtySampler0 << stage)) == 0) continue;
        const auto filter = [&](SamplerState state) { return static_cast<TextureFilter>(state_.Sampler(stage, state)); };
        const auto address = [&](SamplerState state) { return static_cast<TextureAddress>(state_.Sampler(stage, state)); };
        const GLuint sampler = samplers_[stage];
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GlMinFilter(filter(SamplerState::MinFilter), filter(SamplerState::MipFilter)));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                            filter(SamplerState::MagFilter) == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(address(SamplerState::AddressU)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(address(SamplerState::AddressV)));
    }
}

LinkedProgram* GlGfxDevice::SelectProgram(std::uint32_t dirty) {
    if ((dirty & (kDirtyPipeline | kDirtyProgram)) == 0 && selected_ != nullptr) return selected_;
    const ProgramPtr& custom = state_.Program();
    selectedCustom_ = custom ? static_cast<GlProgram*>(custom.get()) : nullptr;
    if (selectedCustom_ != nullptr) {
        selected_ = selectedCustom_->Select(MakeFfpKey(state_, true));
        return selected_;
    }
    const FfpKey key = MakeFfpKey(state_, false);
    auto found = fixedFunctionPrograms_.find(key);
    if (found == fixedFunctionPrograms_.end()) {
        std::string error;  // generated sources always compile; a failure draws nothing
        found = fixedFunctionPrograms_.emplace(key, LinkProgram(*linker_, FfpVertexBody(key), FfpFragmentBody(key), true, error)).first;
    }
    selected_ = found->second.id != 0 ? &found->second : nullptr;
    return selected_;
}

void GlGfxDevice::RefreshTransforms() {
    values_.worldView = state_.Transform(TransformState::World) * state_.Transform(TransformState::View);
    values_.projection = state_.Transform(TransformState::Projection);
    // Normals go through the inverse transpose of world x view (its upper 3 x 3).
    const math::Matrix4 normal = math::Transpose(math::Inverse(values_.worldView).value_or(values_.worldView));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) values_.normalMatrix[row * 3 + column] = normal.m[row][column];
    }
    ++Version(UniformGroup::Transforms);
}

void GlGfxDevice::RefreshLight() {
    const Light& light = state_.GetLight();
    const Material& material = state_.GetMaterial();
    const math::Vector3 towardsLight =
        -math::Normalize(math::TransformNormal(light.direction, state_.Transform(TransformState::View)));
    values_.lightDirection[0] = towardsLight.x;
    values_.lightDirection[1] = towardsLight.y;
    values_.lightDirection[2] = towardsLight.z;
    values_.lightDiffuse = light.diffuse;
    values_.lightSpecular = light.specular;
    values_.materialDiffuse = material.diffuse;
    values_.materialSpecular = material.specular;
    values_.materialPower = material.power;
    const ColorValue global = ColorValue::FromArgb(state_.Render(RenderState::Ambient));
    const ColorValue lightAmbient = state_.LightEnabled() ? light.ambient : ColorValue{};
    values_.ambientTerm[0] = material.emissive.r + material.ambient.r * (global.r + lightAmbient.r);
    values_.ambientTerm[1] = material.emissive.g + material.ambient.g * (global.g + lightAmbient.g);
    values_.ambientTerm[2] = material.emissive.b + material.ambient.b * (global.b + lightAmbient.b);
    ++Version(UniformGroup::Light);
}

void GlGfxDevice::RefreshUniformValues(std::uint32_t dirty) {
    if ((dirty & kDirtyTransforms) != 0) RefreshTransforms();
    if ((dirty & kDirtyLightValues) != 0) RefreshLight();
    if ((dirty & kDirtyTextureFactor) != 0) {
        values_.textureFactor = ColorValue::FromArgb(state_.Render(RenderState::TextureFactor));
        ++Version(UniformGroup::TextureFactor);
    }
    if ((dirty & kDirtyBumpMatrices) != 0) {
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            const auto element = [&](StageState state) { return StateValue::FromBits(state_.Stage(stage, state)).AsFloat(); };
            values_.bumpMatrix[stage] = {element(StageState::BumpEnvMat00), element(StageState::BumpEnvMat01),
                                         element(StageState::BumpEnvMat10), element(StageState::BumpEnvMat11)};
        }
        ++Version(UniformGroup::BumpMatrices);
    }
    if ((dirty & kDirtyTextureMatrices) != 0) {
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            values_.textureMatrix[stage] = state_.Transform(static_cast<TransformState>(
                static_cast<std::uint32_t>(TransformState::Texture0) + stage));
        }
        ++Version(UniformGroup::TextureMatrices);
    }
}

void GlGfxDevice::UploadStandardUniforms(LinkedProgram& program) {
    const StandardLocations& at = program.at;
    std::uint64_t uploads = 0;
    // Uploads one value when the program has the uniform.
    const auto send = [&](GLint location, auto&& upload) {
        if (location < 0) return;
        upload(location);
        ++uploads;
    };
    if (program.Version(UniformGroup::Fixup) != Version(UniformGroup::Fixup)) {
        send(at.positionFixup, [&](GLint l) { glUniform4fv(l, 1, values_.fixup); });
        program.Version(UniformGroup::Fixup) = Version(UniformGroup::Fixup);
    }
    if (program.Version(UniformGroup::Transforms) != Version(UniformGroup::Transforms)) {
        send(at.worldView, [&](GLint l) { UploadMatrix(l, values_.worldView); });
        send(at.projection, [&](GLint l) { UploadMatrix(l, values_.projection); });
        send(at.normalMatrix, [&](GLint l) { glUniformMatrix3fv(l, 1, GL_FALSE, values_.normalMatrix); });
        program.Version(UniformGroup::Transforms) = Version(UniformGroup::Transforms);
    }
    if (program.Version(UniformGroup::Light) != Version(UniformGroup::Light)) {
        send(at.lightDirection, [&](GLint l) { glUniform3fv(l, 1, values_.lightDirection); });
        send(at.lightDiffuse, [&](GLint l) { UploadColour(l, values_.lightDiffuse); });
        send(at.lightSpecular, [&](GLint l) { UploadColour(l, values_.lightSpecular); });
        send(at.materialDiffuse, [&](GLint l) { UploadColour(l, values_.materialDiffuse); });
        send(at.materialSpecular, [&](GLint l) { UploadColour(l, values_.materialSpecular); });
        send(at.ambientTerm, [&](GLint l) { glUniform3fv(l, 1, values_.ambientTerm); });
        send(at.materialPower, [&](GLint l) { glUniform1f(l, values_.materialPower); });
        program.Version(UniformGroup::Light) = Version(UniformGroup::Light);
    }
    if (program.Version(UniformGroup::TextureFactor) != Version(UniformGroup::TextureFactor)) {
        send(at.textureFactor, [&](GLint l) { UploadColour(l, values_.textureFactor); });
        program.Version(UniformGroup::TextureFactor) = Version(UniformGroup::TextureFactor);
    }
    if (program.Version(UniformGroup::BumpMatrices) != Version(UniformGroup::BumpMatrices)) {
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            send(at.bumpMatrix[stage], [&](GLint l) { glUniform4fv(l, 1, values_.bumpMatrix[stage].data()); });
        }
        program.Version(UniformGroup::BumpMatrices) = Version(UniformGroup::BumpMatrices);
    }
    if (program.Version(UniformGroup::TextureMatrices) != Version(UniformGroup::TextureMatrices)) {
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            send(at.textureMatrix[stage], [&](GLint l) { UploadMatrix(l, values_.textureMatrix[stage]); });
        }
        program.Version(UniformGroup::TextureMatrices) = Version(UniformGroup::TextureMatrices);
    }
    stats_.uniformUploads += uploads;
}

void GlGfxDevice::BindStageTextures() {
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        const TextureBase* texture = state_.TextureObject(stage);
        GLuint name = 0;
        if (texture != nullptr) {
            name = static_cast<const GlTexture*>(texture)->Name();
        } else {
            const bool bumpStage = static_cast<TextureOp>(state_.Stage(stage, StageState::ColorOp)) == TextureOp::BumpEnvMap;
            name = (bumpStage ? flatBumpTexture_ : whiteTexture_)->Name();
        }
        if (boundTextures_[stage] == name) continue;
        glActiveTexture(GL_TEXTURE0 + stage);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTextures_[stage] = name;
    }
}

void GlGfxDevice::ApplyVertexInput() {
    const VertexLayout& layout = state_.Layout();
    const auto stride = static_cast<GLsizei>(state_.StreamStride());
    const std::uintptr_t base = state_.StreamOffset();
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<const GlVertexBuffer*>(state_.StreamBuffer())->Name());
    SetAttribute(kAttributePosition, layout.position, layout.pretransformed ? 4 : 3, GL_FLOAT, GL_FALSE, stride, base);
    SetAttribute(kAttributeNormal, layout.normal, 3, GL_FLOAT, GL_FALSE, stride, base);
    SetAttribute(kAttributeDiffuse, layout.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, base);
    SetAttribute(kAttributeSpecular, layout.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, base);
    for (std::uint32_t set = 0; set < kMaxTexCoordSets; ++set) {
        SetAttribute(kAttributeTexCoord0 + set, layout.texCoord[set], 2, GL_FLOAT, GL_FALSE, stride, base);
    }
}

void GlGfxDevice::BindIndices() {
    const GLuint name = static_cast<const GlIndexBuffer*>(state_.Indices())->Name();
    if (boundIndices_ == name) return;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
    boundIndices_ = name;
}

void GlGfxDevice::ExecuteDraw(const DrawCall& call) {
    ForgetBindingsAfterDeletions();
    if (targetsDirty_) ApplyTargets();
    // Depth is read and written only with ZEnable; otherwise the buffer stays detached, which
    // keeps opaque overdraw cheap on tile-based software rasterisers.
    AttachDepth(state_.Render(RenderState::ZEnable) != 0 && currentDepth_ != nullptr && currentDepth_ == depthStencil_);
    const std::uint32_t dirty = state_.Dirty();
    state_.ClearDirty(kDirtyAll);
    ApplyRasterStates(dirty);
    ApplySamplers(dirty);
    RefreshUniformValues(dirty);
    if ((dirty & kDirtyStream) != 0) ApplyVertexInput();
    LinkedProgram* program = SelectProgram(dirty);
    if (program == nullptr) return;
    if (currentProgram_ != program->id) {
        glUseProgram(program->id);
        currentProgram_ = program->id;
    }
    UploadStandardUniforms(*program);
    if (selectedCustom_ != nullptr) stats_.uniformUploads += selectedCustom_->UploadValues();
    BindStageTextures();
    const GLenum mode = call.type == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP;
    if (!call.indexed) {
        glDrawArrays(mode, static_cast<GLint>(call.first), static_cast<GLsizei>(call.count));
        return;
    }
    BindIndices();
    glDrawElementsBaseVertex(mode, static_cast<GLsizei>(call.count), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(std::uintptr_t{call.first} * 2), call.baseVertex);
}

}  // namespace platform::gfx
