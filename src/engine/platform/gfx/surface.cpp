/*
 * Builds the surface handles for a texture level, the back buffer and the depth-stencil. Each
 * takes its description once, at construction, and shares ownership of its texture if it has one,
 * so the pixels outlive other handles.
 */
#include "platform/gfx/surface.h"

#include "platform/gfx/texture_base.h"

namespace platform::gfx {

Surface::Surface(std::shared_ptr<TextureBase> texture, std::uint32_t level)
    : kind_(Kind::TextureLevel), texture_(std::move(texture)), level_(level) {
    // Reads texture_ because the parameter has already been moved from; a missing level leaves an
    // empty description of Unknown format.
    desc_ = texture_->LevelDesc(level).value_or(SurfaceDesc{});
}

Surface::Surface(Kind kind, std::shared_ptr<TextureBase> texture, RegistryPtr registry, SurfaceDesc desc)
    : kind_(kind), texture_(std::move(texture)), registry_(std::move(registry)), desc_(desc) {}

std::shared_ptr<Surface> Surface::BackBuffer(std::shared_ptr<TextureBase> texture) {
    // Must come before the move of `texture` below.
    SurfaceDesc desc = texture->LevelDesc(0).value_or(SurfaceDesc{});
    desc.pool = Pool::Default;
    return std::shared_ptr<Surface>(new Surface(Kind::BackBuffer, std::move(texture), nullptr, desc));
}

std::shared_ptr<Surface> Surface::DepthStencil(RegistryPtr registry, std::uint32_t width, std::uint32_t height) {
    const SurfaceDesc desc{width, height, Format::D24S8, Pool::Default, Usage::None};
    return std::shared_ptr<Surface>(new Surface(Kind::DepthStencil, nullptr, std::move(registry), desc));
}

const ResourceRegistry* Surface::Registry() const {
    // Only a depth-stencil surface has no texture, so it alone answers from its own registry_.
    return texture_ ? texture_->Registry() : registry_.get();
}

bool Surface::IsColorTarget() const {
    if (kind_ == Kind::BackBuffer) return true;
    return kind_ == Kind::TextureLevel && texture_->IsRenderTarget();
}

}  // namespace platform::gfx
