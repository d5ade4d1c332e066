/*
 * Captures drawing in two alternating textures, so that a finished one can be read while drawing
 * goes on in the other. CreateTargets comes first; Begin and End then bracket a capture, with Flip
 * called between them as needed.
 */
#include "render/render_target_pair.h"

using namespace platform::gfx;

bool RenderTargetPair::CreateTargets(GfxDevice& device, std::uint32_t width, std::uint32_t height) {
    Release();
    for (auto& texture : textures_) {
        texture = device.CreateTexture(width, height, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
        if (!texture) {
            Release();
            return false;
        }
    }
    current_ = textures_[index_];
    return true;
}

bool RenderTargetPair::Begin(GfxDevice& device) {
    // A second Begin is refused, as it would overwrite the saved surfaces with the capture's own
    // target.
    if (!current_ || capturing_) return false;
    savedTarget_ = device.GetRenderTarget(0);
    savedDepthStencil_ = device.GetDepthStencilSurface();
    device.SetRenderTarget(0, current_->GetSurfaceLevel(0));
    device.SetDepthStencilSurface(nullptr);
    capturing_ = true;
    return true;
}

TexturePtr RenderTargetPair::Flip(GfxDevice& device) {
    // Keeps a reference to the finished texture before current_ moves on.
    TexturePtr finished = current_;
    index_ = (index_ + 1) % 2;
    current_ = textures_[index_];
    if (current_) {
        device.SetRenderTarget(0, current_->GetSurfaceLevel(0));
        device.Clear(ClearFlags::Target, 0xff000000u, 1.0f, 0);
    }
    return finished;
}

void RenderTargetPair::End(GfxDevice& device) {
    if (!capturing_) return;
    device.SetRenderTarget(0, savedTarget_);
    device.SetDepthStencilSurface(savedDepthStencil_);
    savedTarget_.reset();
    savedDepthStencil_.reset();
    capturing_ = false;
}

void RenderTargetPair::Release() {
    // The saved surfaces are dropped without being set back on the device, so End has to come
    // before this if they are to be restored.
    current_.reset();
    for (auto& texture : textures_) texture.reset();
    savedTarget_.reset();
    savedDepthStencil_.reset();
    capturing_ = false;
}
