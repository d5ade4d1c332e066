#include "layers/glass_ball/glass_ball_textures.h"

#include <cmath>
#include <cstring>
#include <functional>

using namespace platform::gfx;

namespace glass_ball {
namespace {

constexpr float kRadiusSquared = 16384.0f;       // of the hemisphere: 128 texels
constexpr float kRefractionScale = 16297.4658203125f;  // offset steps per radian of slope
constexpr std::int32_t kMaskRadiusSquared = 258064;    // 508 texels

// The hemisphere's height at squared distance `d` from its centre; 0 outside it.
float Height(float d) { return d <= kRadiusSquared ? std::sqrt(kRadiusSquared - d) : 0.0f; }

float SquaredDistance(std::uint32_t x, std::uint32_t y) {
    const float dx = static_cast<float>(x) - 128.0f;
    const float dy = static_cast<float>(y) - 128.0f;
    return dx * dx + dy * dy;
}

std::int16_t Offset(float slope) { return static_cast<std::int16_t>(std::atan(slope) * kRefractionScale); }

// A one-level managed texture whose texels `write(x, y, texel)` fills; null when it cannot be made.
TexturePtr FilledTexture(GfxDevice& device, std::uint32_t size, Format format,
                         const std::function<void(std::uint32_t, std::uint32_t, std::uint8_t*)>& write) {
    TexturePtr texture = device.CreateTexture(size, size, 1, Usage::None, format, Pool::Managed);
    if (!texture) return nullptr;
    const std::optional<LockedRect> locked = texture->LockRect(0);
    if (!locked) return nullptr;
    const std::uint32_t texelBytes = BytesPerPixel(format);
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) write(x, y, locked->bits + y * locked->pitch + x * texelBytes);
    }
    texture->UnlockRect(0);
    return texture;
}

// A colour channel at `shift` of a 0x00BBGGRR colour, from `top` to `bottom` at t.
std::uint32_t Channel(std::uint32_t top, std::uint32_t bottom, std::uint32_t shift, float t) {
    const auto from = static_cast<float>((top >> shift) & 0xFFu);
    const auto to = static_cast<float>((bottom >> shift) & 0xFFu);
    return static_cast<std::uint32_t>(from + t * (to - from));
}

}  // namespace

Refraction RefractionAt(std::uint32_t x, std::uint32_t y) {
    const bool lastColumn = x == kRefractionSize - 1;
    const std::uint32_t nextX = lastColumn ? x : x + 1;
    const std::uint32_t nextY = lastColumn ? y : y + 1;
    const float here = Height(SquaredDistance(x, y));
    const float across = Height(SquaredDistance(nextX, y));
    const float down = Height(SquaredDistance(x, nextY));
    return {Offset(here - across), Offset(here - down)};
}

std::uint8_t MaskAlphaAt(std::uint32_t x, std::uint32_t y) {
    const std::int32_t column = static_cast<std::int32_t>(x) - static_cast<std::int32_t>(kMaskSize / 2);
    const std::int32_t row = static_cast<std::int32_t>(y) - static_cast<std::int32_t>(kMaskSize / 2);
    return column * column + row * row <= kMaskRadiusSquared ? 0 : 255;
}

std::uint32_t GradientArgbAt(std::uint32_t y, std::uint32_t top, std::uint32_t bottom) {
    const float t = static_cast<float>(y) / static_cast<float>(kGradientSize - 1);
    return Channel(top, bottom, 0, t) << 16 | Channel(top, bottom, 8, t) << 8 | Channel(top, bottom, 16, t);
}

TexturePtr CreateRefractionMap(GfxDevice& device) {
    const auto write = [](std::uint32_t x, std::uint32_t y, std::uint8_t* texel) {
        const Refraction offsets = RefractionAt(x, y);
        std::memcpy(texel, &offsets.u, 2);
        std::memcpy(texel + 2, &offsets.v, 2);
    };
    return FilledTexture(device, kRefractionSize, Format::V16U16, write);
}

TexturePtr CreateBallMask(GfxDevice& device) {
    return FilledTexture(device, kMaskSize, Format::A8,
                         [](std::uint32_t x, std::uint32_t y, std::uint8_t* texel) { *texel = MaskAlphaAt(x, y); });
}

// One level: a level chain would need every level written, or a small target would show the
// unwritten ones.
TexturePtr CreateGradient(GfxDevice& device, std::uint32_t top, std::uint32_t bottom) {
    const auto write = [&](std::uint32_t, std::uint32_t y, std::uint8_t* texel) {
        const std::uint32_t argb = GradientArgbAt(y, top, bottom);
        std::memcpy(texel, &argb, 4);
    };
    return FilledTexture(device, kGradientSize, Format::A8R8G8B8, write);
}

}  // namespace glass_ball
