#pragma once
// The OpenGL 3.3 core device. The fixed-function pipeline is emulated by GLSL programs generated
// from the state that matters (ffp_key.h) and cached by that key, so a frame that repeats the
// previous frame's states compiles nothing; GL state and uniforms are sent only when they changed.
// The back buffer is a texture in a framebuffer object; Present blits it to the window. Devices
// whose contexts share objects form one share group: the textures, buffers and programs of one are
// bound by the others as they are, while each keeps its own vertex array, framebuffers, samplers,
// back buffer and state. The depth
// buffer is attached only for draws that test depth (clears of it wait until then): an attached
// depth buffer makes every draw dearer on software rasterisers even with the test off.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>

#include "platform/gfx/device_common.h"
#include "platform/gfx/ffp_key.h"
#include "platform/gfx/gl_context_life.h"
#include "platform/gfx/gl_program.h"
#include "platform/gfx/gl_shader_linker.h"
#include "platform/gfx/gl_texture.h"

namespace platform::gfx {

class GlGfxDevice final : public DeviceCommon {
public:
    // Needs a current OpenGL 3.3 (or later) core context. Null, with the reason, when it cannot work.
    static std::unique_ptr<GlGfxDevice> Create(const DeviceConfig& config, std::string& error);
    ~GlGfxDevice() override;
    GlGfxDevice(const GlGfxDevice&) = delete;
    GlGfxDevice& operator=(const GlGfxDevice&) = delete;

    DeviceCaps Caps() const override;
    TexturePtr CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Usage usage,
                             Format format, Pool pool) override;
    ProgramPtr CreateProgram(std::string_view vertexSource, std::string_view fragmentSource,
                             std::string& error) override;
    bool Clear(ClearFlags flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    // Binds the device's framebuffer and viewport again.
    bool BeginScene() override;
    // Also leaves the GL scissor test off, so that OpenGL work outside scenes is not clipped.
    bool EndScene() override;
    bool Present() override;
    DeviceStats Stats() const override;

protected:
    VertexBufferPtr MakeVertexBuffer(const BufferDesc& desc) override;
    IndexBufferPtr MakeIndexBuffer(const BufferDesc& desc) override;
    bool AcceptsProgram(const GfxProgram& program) const override;
    bool FetchPixels(const Surface& surface, std::vector<std::uint8_t>& bytes) override;
    bool RecreateBackBuffer(std::uint32_t width, std::uint32_t height) override;
    void TargetsChanged() override { targetsDirty_ = true; }
    void ExecuteDraw(const DrawCall& call) override;

private:
    // Uniform values derived from the states, recomputed when their states change.
    struct UniformValues {
        float fixup[4] = {};
        math::Matrix4 worldView;
        math::Matrix4 projection;
        float normalMatrix[9] = {};
        float lightDirection[3] = {};
        ColorValue lightDiffuse;
        ColorValue lightSpecular;
        ColorValue materialDiffuse;
        ColorValue materialSpecular;
        float ambientTerm[3] = {};
        float materialPower = 0.0f;
        ColorValue textureFactor;
        std::array<std::array<float, 4>, kMaxTextureStages> bumpMatrix{};
        std::array<math::Matrix4, kMaxTextureStages> textureMatrix{};
    };

    // `sharing`: the device of the share group it joins, or null.
    GlGfxDevice(const DeviceConfig& config, const GlGfxDevice* sharing, std::uint32_t maxTextureSize, bool clipControl);
    bool Initialise(std::uint32_t width, std::uint32_t height, std::string& error);

    void ClearNewBackBuffer();
    void AttachDepth(bool attach);
    void ClearPendingDepth();
    // Turns the GL scissor test off for a clear or a present; the next draw restores it.
    void SuspendScissor();
    void ForgetBindingsAfterDeletions();
    void ApplyTargets();
    void ApplyRasterStates(std::uint32_t dirty);
    void ApplyScissor();
    void ApplySamplers(std::uint32_t dirty);
    LinkedProgram* SelectProgram(std::uint32_t dirty);
    void RefreshUniformValues(std::uint32_t dirty);
    void RefreshTransforms();
    void RefreshLight();
    void UploadStandardUniforms(LinkedProgram& program);
    void BindStageTextures();
    void ApplyVertexInput();
    void BindIndices();
    std::uint64_t& Version(UniformGroup group) { return versions_[static_cast<std::size_t>(group)]; }

    GlLifePtr life_;  // the share group's
    std::shared_ptr<GlShaderLinker> linker_ = std::make_shared<GlShaderLinker>(life_);
    PresentTarget* presentTarget_;
    bool clipControl_;

    GLuint vertexArray_ = 0;
    GLuint drawFramebuffer_ = 0;
    GLuint presentFramebuffer_ = 0;
    GLuint depthRenderbuffer_ = 0;
    std::array<GLuint, kMaxTextureStages> samplers_{};
    std::shared_ptr<GlTexture> whiteTexture_;     // stands in for a missing texture
    std::shared_ptr<GlTexture> flatBumpTexture_;  // a missing bump map: no displacement

    std::unordered_map<FfpKey, LinkedProgram, FfpKeyHash> fixedFunctionPrograms_;
    LinkedProgram* selected_ = nullptr;
    GlProgram* selectedCustom_ = nullptr;

    // What is bound on the GL side; kUnknown forces the next bind.
    static constexpr GLuint kUnknown = 0xFFFFFFFFu;
    GLuint currentProgram_ = kUnknown;
    std::array<GLuint, kMaxTextureStages> boundTextures_{kUnknown, kUnknown, kUnknown, kUnknown};
    GLuint boundIndices_ = kUnknown;
    std::uint64_t seenDeletions_ = 0;
    bool targetsDirty_ = true;
    bool depthAttached_ = false;
    // Depth and stencil clears wait until the depth buffer is next attached.
    std::optional<float> pendingDepthClear_;
    std::optional<GLint> pendingStencilClear_;

    UniformValues values_;
    std::array<std::uint64_t, static_cast<std::size_t>(UniformGroup::Count)> versions_{1, 1, 1, 1, 1, 1};
};

}  // namespace platform::gfx
