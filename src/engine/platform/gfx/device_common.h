#pragma once
// What both backends share: state recording, resource ownership checks, scene bookkeeping, draw
// validation, targets and surface copies. A backend supplies the resources, the pixels of
// surfaces, clearing, presenting and the draw itself.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/device_state.h"
#include "platform/gfx/surface.h"

namespace platform::gfx {

class DeviceCommon : public GfxDevice {
public:
    bool CanCreateTexture(Format format, Usage usage) const override;
    VertexBufferPtr CreateVertexBuffer(std::uint32_t bytes, Usage usage, Fvf fvf, Pool pool) override;
    IndexBufferPtr CreateIndexBuffer(std::uint32_t bytes, Usage usage, Pool pool) override;
    bool CopySurface(const SurfacePtr& destination, const SurfacePtr& source, CopyFilter filter) override;

    BackBufferDesc GetBackBufferDesc() const override;
    SurfacePtr GetBackBuffer() override { return backBuffer_; }
    SurfacePtr GetRenderTarget(std::uint32_t index) override;
    bool SetRenderTarget(std::uint32_t index, const SurfacePtr& surface) override;
    SurfacePtr GetDepthStencilSurface() override { return currentDepth_; }
    bool SetDepthStencilSurface(const SurfacePtr& surface) override;
    bool BeginScene() override;
    bool EndScene() override;
    bool ReadSurfacePixels(const SurfacePtr& surface, std::vector<std::uint8_t>& rgba) override;
    bool Reset(std::uint32_t width, std::uint32_t height) override;

    bool SetRenderState(RenderState state, StateValue value) override { return state_.SetRender(state, value); }
    StateValue GetRenderState(RenderState state) const override;
    bool SetScissorRect(const ScissorRect& rect) override { return state_.SetScissorRect(rect); }
    ScissorRect GetScissorRect() const override { return state_.Scissor(); }
    bool SetTextureStageState(std::uint32_t stage, StageState state, StateValue value) override;
    StateValue GetTextureStageState(std::uint32_t stage, StageState state) const override;
    bool SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value) override;
    StateValue GetSamplerState(std::uint32_t sampler, SamplerState state) const override;
    bool SetTransform(TransformState state, const math::Matrix4& matrix) override;
    math::Matrix4 GetTransform(TransformState state) const override;
    bool SetMaterial(const Material& material) override;
    Material GetMaterial() const override { return state_.GetMaterial(); }
    bool SetLight(std::uint32_t index, const Light& light) override;
    bool LightEnable(std::uint32_t index, bool enable) override;
    bool SetTexture(std::uint32_t stage, const TexturePtr& texture) override;
    TexturePtr GetTexture(std::uint32_t stage) const override;
    bool SetFVF(Fvf fvf) override { return state_.SetFvf(fvf); }
    Fvf GetFVF() const override { return state_.GetFvf(); }
    bool SetStreamSource(std::uint32_t stream, const VertexBufferPtr& buffer, std::uint32_t offset,
                         std::uint32_t stride) override;
    bool SetIndices(const IndexBufferPtr& buffer) override;
    bool SetProgram(const ProgramPtr& program) override;

    bool DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
    bool DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertexIndex, std::uint32_t minVertexIndex,
                              std::uint32_t numVertices, std::uint32_t startIndex,
                              std::uint32_t primitiveCount) override;

    DeviceStats Stats() const override;
    ShareGroupPtr Group() const override;

protected:
    // A draw that passed validation: `count` vertices (or indices) from `first`.
    struct DrawCall {
        PrimitiveType type = PrimitiveType::TriangleList;
        bool indexed = false;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::int32_t baseVertex = 0;
        std::uint32_t primitives = 0;
    };

    // Joins `group` (the group of a device whose resources this one shares), or starts one of its own.
    DeviceCommon(std::uint32_t maxTextureSize, Format backBufferFormat, ShareGroupPtr group = nullptr);

    // Makes the back buffer and depth-stencil surfaces current (after construction or a reset).
    void InstallBackBuffer(std::shared_ptr<Surface> backBuffer, std::shared_ptr<Surface> depthStencil);

    // True when the resource was made by this device or another of its group.
    bool Accepts(const ResourceRegistry* registry) const { return registry != nullptr && registry->Group() == registry_->Group(); }
    // The device's surface behind a handle, or null for a foreign or empty one.
    Surface* OwnSurface(const SurfacePtr& surface) const;
    // Checks a clear's flags against the current targets.
    bool ClearAllowed(ClearFlags flags) const;

    // The backend's buffers, of a size already checked.
    virtual VertexBufferPtr MakeVertexBuffer(const BufferDesc& desc) = 0;
    virtual IndexBufferPtr MakeIndexBuffer(const BufferDesc& desc) = 0;
    virtual bool AcceptsProgram(const GfxProgram& program) const = 0;
    // The pixels of a colour surface in its own format, rows top-down without padding.
    virtual bool FetchPixels(const Surface& surface, std::vector<std::uint8_t>& bytes) = 0;
    // Replaces the back buffer and depth-stencil surface with new ones of this size.
    virtual bool RecreateBackBuffer(std::uint32_t width, std::uint32_t height) = 0;
    // Called when the render target or the depth-stencil surface changed.
    virtual void TargetsChanged() {}
    virtual void ExecuteDraw(const DrawCall& call) = 0;

    RegistryPtr registry_;
    DeviceState state_;
    DeviceStats stats_;
    std::uint32_t maxTextureSize_;
    Format backBufferFormat_;
    bool inScene_ = false;
    std::shared_ptr<Surface> backBuffer_;
    std::shared_ptr<Surface> depthStencil_;
    std::shared_ptr<Surface> currentTarget_;
    std::shared_ptr<Surface> currentDepth_;

private:
    bool DrawableState() const;
    bool StreamHolds(std::uint64_t lastVertex) const;
    bool IndicesFit(std::int32_t baseVertex, std::uint32_t startIndex, std::uint32_t count) const;
    void Execute(const DrawCall& call);
};

// Vertices a draw of `primitives` primitives reads.
std::uint64_t VerticesFor(PrimitiveType type, std::uint32_t primitives);

}  // namespace platform::gfx
