#pragma once
// Two back-buffer-sized render-target textures for capturing the scene: drawing goes into the
// current one; Flip hands the finished one over and carries on in the other, cleared black.
// Both are default-pool objects: released on device loss, made again on reset.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"

class RenderTargetPair {
public:
    // Releases the textures and makes both (one level, A8R8G8B8, default pool). False, with none
    // kept, when either cannot be made.
    bool CreateTargets(platform::gfx::GfxDevice& device, std::uint32_t width, std::uint32_t height);
    // Saves the device's target and depth-stencil surface and draws into the current texture,
    // without depth and without clearing. False, changing nothing, without targets.
    bool Begin(platform::gfx::GfxDevice& device);
    // Draws on in the other texture, cleared to opaque black; returns the one just finished.
    platform::gfx::TexturePtr Flip(platform::gfx::GfxDevice& device);
    // Restores the saved target and depth-stencil surface.
    void End(platform::gfx::GfxDevice& device);
    void Release();

    bool Capturing() const { return capturing_; }
    // The texture being drawn into (or last drawn into); null without targets.
    platform::gfx::TexturePtr& Current() { return current_; }

private:
    platform::gfx::TexturePtr current_;
    std::array<platform::gfx::TexturePtr, 2> textures_;
    platform::gfx::SurfacePtr savedTarget_;
    platform::gfx::SurfacePtr savedDepthStencil_;
    std::uint32_t index_ = 0;   // of the current texture
    bool capturing_ = false;
};
