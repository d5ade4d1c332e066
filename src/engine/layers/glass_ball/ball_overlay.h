#pragma once
// The glass ball's highlight and reflection composed into one picture, so that the ball's pass
// reads a single texture for both. The picture is premultiplied: laying the highlight and then
// the reflection over a colour c by their alpha gives c x (1 - alpha) + rgb of the composed texel.
// It is a render target the size of the larger picture (at most 2048 texels a side), composed
// again when what shows changes and released with the device's default-pool objects.

#include <cstdint>

#include "platform/gfx/device.h"

class BallOverlay {
public:
    // Composes the pictures that show (a null picture shows nothing); without any, or when the
    // device refuses the target or the program, no texture is kept. Leaves the device's target,
    // program and stages 0 and 1 as it found them.
    void Compose(platform::gfx::GfxDevice& device, const platform::gfx::TexturePtr& highlight,
                 const platform::gfx::TexturePtr& reflection);
    // True when the last composition was of these very pictures.
    bool Composed(const platform::gfx::TexturePtr& highlight, const platform::gfx::TexturePtr& reflection) const;
    const platform::gfx::TexturePtr& Texture() const { return texture_; }
    void Release();

private:
    bool DrawComposition(platform::gfx::GfxDevice& device, std::uint32_t width, std::uint32_t height);

    platform::gfx::TexturePtr texture_;
    platform::gfx::ProgramPtr program_;
    platform::gfx::TexturePtr highlight_;   // what the texture was composed of
    platform::gfx::TexturePtr reflection_;
    bool composed_ = false;
};
