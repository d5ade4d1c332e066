// The night pond: the moon and the stars over dark hills, the moon's glitter on the dark water of
// the pond and a grassy bank around it. The slide's carp, fog, fireflies, bats and moonbeams are
// placed on these features (see the picture's fractions below).

#include <algorithm>
#include <cmath>

#include "demo/demo_assets.h"

namespace {

// Where things lie, as fractions of the picture.
constexpr float kMoonX = 0.78f, kMoonY = 0.16f, kMoonRadius = 0.045f;
constexpr float kPondX = 0.5f, kPondY = 0.78f, kPondRadiusX = 0.36f, kPondRadiusY = 0.1f;
constexpr float kHills = 0.6f;  // v of the foot of the hills

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

float Ramp(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The height of the hills above their foot at u, 0..0.18 of the picture.
float HillTop(float u) {
    return 0.09f + 0.05f * std::sin(u * 7.0f + 1.0f) + 0.03f * std::sin(u * 17.0f) + 0.01f * std::sin(u * 41.0f);
}

// Stars: a few sharp points, at most one in each cell of a 160-cell-wide grid. Distances are in
// units of the picture's width: `aspect` (height over width) scales v to them.
float Star(float u, float v, float aspect) {
    constexpr float kCells = 160.0f;
    const int cx = static_cast<int>(u * kCells), cy = static_cast<int>(v * aspect * kCells);
    std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    if ((h & 0xFF) > 6) return 0.0f;
    const float sx = (static_cast<float>((h >> 8) & 0xFF) / 255.0f + static_cast<float>(cx)) / kCells;
    const float sy = (static_cast<float>((h >> 16) & 0xFF) / 255.0f + static_cast<float>(cy)) / kCells;
    const float d = std::hypot(u - sx, v * aspect - sy) * 1600.0f;  // about pixels of the demo picture
    return std::exp(-d * d / 2.0f);
}

Rgb Sky(float u, float v, float aspect) {
    Rgb colour = Mix({0.02f, 0.03f, 0.09f}, {0.08f, 0.12f, 0.26f}, Ramp(0.0f, kHills, v));
    const float moon = std::hypot(u - kMoonX, (v - kMoonY) * aspect);
    colour = Mix(colour, {0.3f, 0.34f, 0.45f}, 0.6f * std::exp(-moon * moon / 0.02f));
    colour = Mix(colour, {0.96f, 0.95f, 0.86f}, Ramp(kMoonRadius, kMoonRadius - 0.003f, moon));
    const float star = Star(u, v, aspect);
    return Mix(colour, {0.9f, 0.92f, 1.0f}, star * (1.0f - Ramp(0.0f, 0.2f, 0.25f - moon)));
}

Rgb Pixel(float u, float v, float aspect) {
    const float hillTop = kHills - HillTop(u);
    if (v < hillTop) return Sky(u, v, aspect);
    const float pond = std::hypot((u - kPondX) / kPondRadiusX, (v - kPondY) / kPondRadiusY);
    if (pond < 1.0f) {
        // Dark water mirroring the sky, with the moon's glitter in a streak below it.
        const Rgb mirrored = Mix({0.03f, 0.05f, 0.12f}, {0.07f, 0.10f, 0.22f}, 1.0f - pond);
        const float glitter = std::exp(-std::pow((u - kMoonX + 0.12f) / 0.03f, 2.0f)) *
                              (0.5f + 0.5f * std::sin(v * 900.0f)) * Ramp(1.0f, 0.6f, pond);
        return Mix(mirrored, {0.7f, 0.72f, 0.62f}, 0.5f * glitter);
    }
    const float bank = Ramp(1.0f, 1.3f, pond);
    const Rgb hills = Mix({0.04f, 0.06f, 0.07f}, {0.05f, 0.09f, 0.07f}, Ramp(hillTop, kHills, v));
    const Rgb grass = Mix({0.04f, 0.10f, 0.05f}, {0.07f, 0.16f, 0.06f}, 0.5f + 0.5f * std::sin(u * 900.0f + v * 300.0f));
    return v < kHills ? hills : Mix({0.05f, 0.07f, 0.08f}, grass, bank);
}

}  // namespace

std::vector<std::uint8_t> NightPondPixels(std::uint32_t width, std::uint32_t height) {
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgb c = Pixel((x + 0.5f) / static_cast<float>(width), (y + 0.5f) / static_cast<float>(height), aspect);
            auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            for (const float channel : {c.r, c.g, c.b}) *p++ = static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
            *p = 255;
        }
    }
    return pixels;
}
