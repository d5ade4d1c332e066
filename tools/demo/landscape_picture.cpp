// The landscape at dusk and the mask of its lake.

#include "demo/demo_assets.h"

#include <cmath>

#include "demo/demo_noise.h"
#include "platform/image/dds_writer.h"

namespace {

using namespace demo;

// The colour above the water line at (u, v), v from 0 (top) to the horizon at 0.62.
Colour Land(float u, float v) {
    const Colour zenith{0.10f, 0.14f, 0.38f}, glow{0.98f, 0.62f, 0.36f};
    Colour colour = Lerp(zenith, glow, Smooth(0.0f, 0.62f, v));
    const float sun = std::hypot(u - 0.68f, (v - 0.44f) * 1.3f);
    colour = Lerp(colour, {1.0f, 0.93f, 0.72f}, Smooth(0.06f, 0.035f, sun) + 0.35f * Smooth(0.25f, 0.0f, sun));
    const float far = 0.62f - 0.22f * Ridge(u, 3.0f, 1);
    if (v > far) colour = Lerp({0.36f, 0.30f, 0.45f}, {0.45f, 0.36f, 0.47f}, Smooth(far, 0.62f, v));
    const float near = 0.62f - 0.12f * Ridge(u, 5.0f, 2);
    if (v > near) colour = Lerp({0.12f, 0.16f, 0.20f}, {0.16f, 0.22f, 0.22f}, Smooth(near, 0.62f, v));
    return colour;
}

constexpr float kHorizon = 0.62f;  // v of the water line
constexpr float kShore = 0.86f;    // v where the grass starts, less a little noise

float ShoreLine(float u) { return kShore - 0.02f * Noise1(u * 40); }

Colour Pixel(float u, float v) {
    if (v <= kHorizon) return Land(u, v);
    if (v >= ShoreLine(u)) {
        const float blade = Noise1(u * 300 + v * 7);
        return Lerp({0.10f, 0.25f, 0.08f}, {0.22f, 0.42f, 0.12f}, blade);
    }
    // The lake mirrors the land, darker and rippled.
    const float depth = (v - kHorizon) / (kShore - kHorizon);
    const float ripple = 0.004f * std::sin(v * 900.0f) * depth;
    const Colour mirrored = Land(u + ripple, 2 * kHorizon - v);
    return Lerp(mirrored, {0.05f, 0.10f, 0.18f}, 0.35f + 0.4f * depth);
}

}  // namespace

std::vector<std::uint8_t> LandscapePixels(std::uint32_t width, std::uint32_t height) {
    return PaintPixels(width, height, static_cast<float>(width), static_cast<float>(height), Pixel);
}

std::vector<std::uint8_t> LakeMaskDds(std::uint32_t width, std::uint32_t height) {
    constexpr float kFeather = 0.01f;  // of the picture height: the soft edge at the water line and shore
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 255);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / static_cast<float>(width);
            const float v = (y + 0.5f) / static_cast<float>(height);
            const float water = Smooth(kHorizon, kHorizon + kFeather, v) * Smooth(ShoreLine(u), ShoreLine(u) - kFeather, v);
            pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = Byte(water);
        }
    }
    return platform::image::EncodeDds(width, height, platform::image::DdsWriteFormat::A8R8G8B8, pixels);
}
