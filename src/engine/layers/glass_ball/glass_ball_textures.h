#pragma once
// The glass ball's generated textures: the refraction map (the slopes of a hemisphere, as signed
// texture offsets), the ball's circular mask, and the background gradient.

#include <cstdint>

#include "platform/gfx/device.h"

namespace glass_ball {

inline constexpr std::uint32_t kRefractionSize = 256;  // texels on each side
inline constexpr std::uint32_t kMaskSize = 1024;
inline constexpr std::uint32_t kGradientSize = 256;

// One texel of the refraction map: the offsets across (u) and down (v), in 1/32767 steps.
struct Refraction {
    std::int16_t u = 0;
    std::int16_t v = 0;
};

// The slopes of a hemisphere of radius 128 centred on the map, towards the next column and row;
// the last column compares with itself across and with its own row down.
Refraction RefractionAt(std::uint32_t x, std::uint32_t y);
// 0 inside the circle of radius 508 about the mask's centre, 255 outside.
std::uint8_t MaskAlphaAt(std::uint32_t x, std::uint32_t y);
// The gradient's row `y` from `top` to `bottom` (colours as documents store them, 0x00BBGGRR),
// as ARGB with alpha 0.
std::uint32_t GradientArgbAt(std::uint32_t y, std::uint32_t top, std::uint32_t bottom);

// Each is null when the device cannot make it.
platform::gfx::TexturePtr CreateRefractionMap(platform::gfx::GfxDevice& device);
platform::gfx::TexturePtr CreateBallMask(platform::gfx::GfxDevice& device);
platform::gfx::TexturePtr CreateGradient(platform::gfx::GfxDevice& device, std::uint32_t top, std::uint32_t bottom);

}  // namespace glass_ball
