#pragma once
// The null device: resources live in memory (every texture keeps a CPU copy, render targets too),
// locks work on those copies, states are recorded, and draws are validated and logged but draw
// nothing. Clear fills the current target's copy, so target contents stay meaningful. Scene logic
// tests use it without an OpenGL context; they can inspect the draws of the current scene.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/device_common.h"

namespace platform::gfx {

// A program of the null device: it compiles nothing and keeps every uniform value it is given.
class NullProgram final : public GfxProgram {
public:
    explicit NullProgram(const ResourceRegistry* registry) : registry_(registry) {}

    bool SetFloat(std::string_view name, float value) override;
    bool SetFloats(std::string_view name, std::span<const float> values) override;
    bool SetMatrix(std::string_view name, const math::Matrix4& matrix) override;

    const ResourceRegistry* Registry() const { return registry_; }
    // The values last set under `name`.
    std::optional<std::vector<float>> Uniform(const std::string& name) const;

private:
    const ResourceRegistry* registry_;
    std::map<std::string, std::vector<float>, std::less<>> uniforms_;
};

// One draw as the device saw it.
struct DrawRecord {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    std::uint32_t first = 0;  // first vertex, or first index
    std::uint32_t count = 0;  // vertices or indices read
    std::int32_t baseVertex = 0;
    std::uint32_t primitives = 0;
    Fvf fvf = Fvf::None;
    std::array<const GfxTexture*, kMaxTextureStages> textures{};
    const GfxSurface* target = nullptr;
    const GfxProgram* program = nullptr;
    std::array<std::uint32_t, static_cast<std::size_t>(RenderState::Count)> renderStates{};
    ScissorRect scissor;
    std::array<std::array<std::uint32_t, static_cast<std::size_t>(StageState::Count)>, kMaxTextureStages> stageStates{};
    math::Matrix4 world;
    math::Matrix4 view;
    math::Matrix4 projection;

    std::uint32_t Render(RenderState state) const { return renderStates[static_cast<std::size_t>(state)]; }
    std::uint32_t Stage(std::uint32_t stage, StageState state) const {
        return stageStates[stage][static_cast<std::size_t>(state)];
    }
};

class NullGfxDevice final : public DeviceCommon {
public:
    // With `group`, it accepts the resources of the null devices of that group, and they its own.
    NullGfxDevice(std::uint32_t width, std::uint32_t height, Format backBufferFormat = kBackBufferFormat,
                  ShareGroupPtr group = nullptr);

    DeviceCaps Caps() const override;
    TexturePtr CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Usage usage,
                             Format format, Pool pool) override;
    ProgramPtr CreateProgram(std::string_view vertexSource, std::string_view fragmentSource,
                             std::string& error) override;
    bool Clear(ClearFlags flags, std::uint32_t argb, float z, std::uint32_t stencil) override;
    bool BeginScene() override;
    bool Present() override;

    // The draws since the last BeginScene.
    const std::vector<DrawRecord>& Draws() const { return draws_; }
    std::uint32_t PresentCount() const { return presents_; }

protected:
    VertexBufferPtr MakeVertexBuffer(const BufferDesc& desc) override;
    IndexBufferPtr MakeIndexBuffer(const BufferDesc& desc) override;
    bool AcceptsProgram(const GfxProgram& program) const override;
    bool FetchPixels(const Surface& surface, std::vector<std::uint8_t>& bytes) override;
    bool RecreateBackBuffer(std::uint32_t width, std::uint32_t height) override;
    void ExecuteDraw(const DrawCall& call) override;

private:
    std::vector<DrawRecord> draws_;
    std::uint32_t presents_ = 0;
};

}  // namespace platform::gfx
