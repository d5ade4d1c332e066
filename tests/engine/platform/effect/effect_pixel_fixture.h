#pragma once
// Pixel tests of effects on the OpenGL device (the gfx fixture's headless 64 x 64 back buffer):
// effects made from text or from the shipped files, drawn over the whole target the way the
// picture layer draws an effect quad (picture-space vertices through its camera, every pass),
// with pictures and half masks to draw them with.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/effect/effect.h"
#include "engine/platform/gfx/gl_device_fixture.h"

namespace effect_test {

using namespace gfx_test;
using platform::effect::Effect;

// The bytes of assets/effects/effect_<number>.fx.
std::vector<std::uint8_t> ShippedEffectBytes(int number);

class EffectPixelTest : public GlDeviceTest {
protected:
    std::shared_ptr<Effect> MakeEffect(std::string_view text);
    std::shared_ptr<Effect> ShippedEffect(int number);

    // The layer's camera: one unit per target pixel, origin top-left, y downwards.
    void UsePictureCamera();
    // The picture quad over the whole target, drawn through every pass of the current technique.
    void DrawThrough(Effect& effect);
    // The same quad with the fixed-function pipeline, showing `picture` as the layer does.
    void DrawPicture(const TexturePtr& picture);

    // Mask alpha 255 (white) in the left half and 0 (transparent black) in the right half.
    TexturePtr LeftHalfMask();
    // 4 x 64: green = 4 y + 2, so that a sample at texture coordinate v has green 256 v.
    TexturePtr VerticalGradient();
    // 64 x 4: red = 4 x + 2, so that a sample at texture coordinate u has red 256 u.
    TexturePtr HorizontalGradient();
    TexturePtr Plain(std::uint32_t argb);

    // Texture coordinate at the centre of pixel column or row `i` of the quad over the whole
    // target (pixel centres sit on whole target coordinates).
    static float Centre(int i) { return static_cast<float>(i) / static_cast<float>(kSize); }
};

}  // namespace effect_test
