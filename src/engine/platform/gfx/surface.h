#pragma once
// The surfaces a device hands out: one level of a texture (render targets included), the back
// buffer's colour, or the depth-stencil surface that goes with the back buffer.

#include <cstdint>
#include <memory>

#include "platform/gfx/resource_registry.h"
#include "platform/gfx/resources.h"

namespace platform::gfx {

class TextureBase;

class Surface : public GfxSurface {
public:
    enum class Kind : std::uint8_t { TextureLevel, BackBuffer, DepthStencil };

    // One level of a texture.
    Surface(std::shared_ptr<TextureBase> texture, std::uint32_t level);
    // The back buffer, drawn into through its texture (which the scene code never sees). The
    // texture is the device's own and is not counted among the default-pool resources.
    static std::shared_ptr<Surface> BackBuffer(std::shared_ptr<TextureBase> texture);
    // The depth-stencil surface of the given size.
    static std::shared_ptr<Surface> DepthStencil(RegistryPtr registry, std::uint32_t width, std::uint32_t height);

    SurfaceDesc Desc() const override { return desc_; }

    Kind SurfaceKind() const { return kind_; }
    // The texture holding the pixels; null for the depth-stencil surface.
    TextureBase* Texture() const { return texture_.get(); }
    std::uint32_t Level() const { return level_; }
    const ResourceRegistry* Registry() const;
    // True when pixels can be drawn into it (back buffer or render-target level).
    bool IsColorTarget() const;

private:
    Surface(Kind kind, std::shared_ptr<TextureBase> texture, RegistryPtr registry, SurfaceDesc desc);

    Kind kind_;
    std::shared_ptr<TextureBase> texture_;
    RegistryPtr registry_;  // the depth-stencil surface's only; the others ask their texture
    std::uint32_t level_ = 0;
    SurfaceDesc desc_;
};

}  // namespace platform::gfx
