#pragma once
// Everything a device remembers between calls: render, stage and sampler states with their
// defaults, transforms, light and material, and the bound resources. Setters check the value
// against the state's family, store it normalised and mark the groups of derived GPU state that
// must be brought up to date before the next draw.

#include <array>
#include <cstdint>

#include "platform/gfx/buffer_base.h"
#include "platform/gfx/device.h"
#include "platform/gfx/texture_base.h"
#include "platform/gfx/vertex_format.h"

namespace platform::gfx {

// Groups of derived state; a backend refreshes a group when its bit is set.
enum DirtyBit : std::uint32_t {
    kDirtyBlend = 1u << 0,
    kDirtyDepth = 1u << 1,
    kDirtyCull = 1u << 2,
    kDirtyColorMask = 1u << 3,
    kDirtyPipeline = 1u << 4,       // what the generated programs depend on
    kDirtyTransforms = 1u << 5,     // world, view, projection
    kDirtyLightValues = 1u << 6,    // light, material, global ambient
    kDirtyTextureFactor = 1u << 7,
    kDirtyBumpMatrices = 1u << 8,
    kDirtyTextureMatrices = 1u << 9,
    kDirtyStream = 1u << 10,
    kDirtyIndices = 1u << 11,
    kDirtyProgram = 1u << 12,
    kDirtyScissor = 1u << 13,  // the scissor test and its rectangle
    kDirtySampler0 = 1u << 16,  // + sampler index
    kDirtyTexture0 = 1u << 20,  // + stage index
    kDirtyAll = 0xFFFFFFFFu,
};

// The array index of a state enumerator.
template <class E>
constexpr std::size_t StateIndex(E value) {
    return static_cast<std::size_t>(value);
}

class DeviceState {
public:
    DeviceState() { ResetToDefaults(); }

    // Every state to its default, every binding released, everything dirty.
    void ResetToDefaults();

    bool SetRender(RenderState state, StateValue value);
    std::uint32_t Render(RenderState state) const { return render_[StateIndex(state)]; }
    // Refuses a rectangle with a negative corner or right < left or bottom < top.
    bool SetScissorRect(const ScissorRect& rect);
    const ScissorRect& Scissor() const { return scissor_; }
    bool SetStage(std::uint32_t stage, StageState state, StateValue value);
    std::uint32_t Stage(std::uint32_t stage, StageState state) const { return stages_[stage][StateIndex(state)]; }
    bool SetSampler(std::uint32_t sampler, SamplerState state, StateValue value);
    std::uint32_t Sampler(std::uint32_t sampler, SamplerState state) const { return samplers_[sampler][StateIndex(state)]; }

    bool SetTransform(TransformState state, const math::Matrix4& matrix);
    const math::Matrix4& Transform(TransformState state) const { return transforms_[StateIndex(state)]; }

    void SetMaterial(const Material& material);
    const Material& GetMaterial() const { return material_; }
    void SetLight(const Light& light);
    const Light& GetLight() const { return light_; }
    void EnableLight(bool enable);
    bool LightEnabled() const { return lightEnabled_; }

    // Bindings; the caller has checked that the resources belong to its device.
    void SetTexture(std::uint32_t stage, TexturePtr texture, TextureBase* base);
    const TexturePtr& Texture(std::uint32_t stage) const { return textures_[stage]; }
    TextureBase* TextureObject(std::uint32_t stage) const { return textureObjects_[stage]; }
    bool SetFvf(Fvf fvf);
    Fvf GetFvf() const { return fvf_; }
    const VertexLayout& Layout() const { return layout_; }
    void SetStream(VertexBufferPtr buffer, VertexBufferBase* base, std::uint32_t offset, std::uint32_t stride);
    VertexBufferBase* StreamBuffer() const { return streamObject_; }
    std::uint32_t StreamOffset() const { return streamOffset_; }
    std::uint32_t StreamStride() const { return streamStride_; }
    void SetIndices(IndexBufferPtr buffer, IndexBufferBase* base);
    IndexBufferBase* Indices() const { return indexObject_; }
    void SetProgram(ProgramPtr program);
    const ProgramPtr& Program() const { return program_; }

    std::uint32_t Dirty() const { return dirty_; }
    void ClearDirty(std::uint32_t bits) { dirty_ &= ~bits; }
    // Marks groups whose GPU state was disturbed outside the state setters (clears, readbacks).
    void Invalidate(std::uint32_t bits) { dirty_ |= bits; }

private:
    void MarkDirty(std::uint32_t bits) { dirty_ |= bits; }

    std::array<std::uint32_t, StateIndex(RenderState::Count)> render_{};
    std::array<std::array<std::uint32_t, StateIndex(StageState::Count)>, kMaxTextureStages> stages_{};
    std::array<std::array<std::uint32_t, StateIndex(SamplerState::Count)>, kMaxTextureStages> samplers_{};
    std::array<math::Matrix4, StateIndex(TransformState::Count)> transforms_{};
    ScissorRect scissor_;
    Material material_;
    Light light_;
    bool lightEnabled_ = false;

    std::array<TexturePtr, kMaxTextureStages> textures_{};
    std::array<TextureBase*, kMaxTextureStages> textureObjects_{};
    Fvf fvf_ = Fvf::None;
    VertexLayout layout_;
    VertexBufferPtr stream_;
    VertexBufferBase* streamObject_ = nullptr;
    std::uint32_t streamOffset_ = 0;
    std::uint32_t streamStride_ = 0;
    IndexBufferPtr indices_;
    IndexBufferBase* indexObject_ = nullptr;
    ProgramPtr program_;

    std::uint32_t dirty_ = kDirtyAll;
};

}  // namespace platform::gfx
