/*
 * Turns whole numbers into repeatable pseudo-random values and blends them into smooth noise,
 * ridge lines and pixel buffers. Noise1 and Noise2 hash the lattice points around a position and
 * mix them by a faded fraction; Ridge stacks Noise1. No state is kept, so equal inputs give equal
 * noise.
 */
#include "demo/demo_noise.h"

#include <algorithm>
#include <cmath>

namespace demo {
namespace {

// Unsigned arithmetic wraps, so negative lattice points hash too; the low 16 bits give 0 to 1,
// both ends included.
float Hash(int i) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 374761393u + 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Fade(float f) { return f * f * (3 - 2 * f); }

}  // namespace

float Random3(int i, int j, int k) {
    const auto mixed = static_cast<std::uint32_t>(i) * 73856093u ^ static_cast<std::uint32_t>(j) * 19349663u ^
                       static_cast<std::uint32_t>(k) * 83492791u;
    return Hash(static_cast<int>(mixed));
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

float Smooth(float edge0, float edge1, float x) {
    // Falling edges work because both differences change sign: Smooth(0.06, 0.035, 0.05) has t =
    // 0.4 and returns 0.352. The edges must differ.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Noise1(float x) {
    // Rounding down, not towards zero, keeps f from going negative: x = -0.25 gives cell -1 and f
    // = 0.75.
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    return Mix(Hash(i), Hash(i + 1), Fade(f));
}

float Noise2(float x, float y) {
    const int i = static_cast<int>(std::floor(x));
    const int j = static_cast<int>(std::floor(y));
    const float fx = Fade(x - static_cast<float>(i));
    const float fy = Fade(y - static_cast<float>(j));
    const auto corner = [](int a, int b) { return Hash(a * 7919 + b * 104729); };
    return Mix(Mix(corner(i, j), corner(i + 1, j), fx), Mix(corner(i, j + 1), corner(i + 1, j + 1), fx), fy);
}

float Ridge(float u, float scale, int seed) {
    float height = 0, amplitude = 0.5f, frequency = scale;
    for (int octave = 0; octave < 5; ++octave) {
        // The five amplitudes add up to 0.96875, so the height stays below 1; seed and octave
        // shift the stretch of noise that is read.
        height += amplitude * Noise1(u * frequency + static_cast<float>(seed * 17 + octave * 101));
        amplitude *= 0.5f;
        frequency *= 2.1f;
    }
    return height;
}

Colour Lerp(Colour a, Colour b, float t) { return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)}; }

std::uint8_t Byte(float channel) { return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<std::uint8_t> PaintPixels(std::uint32_t width, std::uint32_t height, float unitWidth, float unitHeight,
                                      const std::function<Colour(float u, float v)>& colourAt) {
    // Widening before the multiplication keeps large sizes from wrapping at 32 bits.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Colour c = colourAt((x + 0.5f) / unitWidth, (y + 0.5f) / unitHeight);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = 255;
        }
    }
    return pixels;
}

}  // namespace demo
