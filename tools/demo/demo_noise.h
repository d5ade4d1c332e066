#pragma once
// The painting helpers the demo's generated pictures share: blends, smooth steps, deterministic
// value noise and mountain ridges, colours and their bytes.

#include <cstdint>
#include <functional>
#include <vector>

namespace demo {

float Mix(float a, float b, float t);
// 0 below edge0, 1 above edge1, a smooth step between (edge0 may lie above edge1).
float Smooth(float edge0, float edge1, float x);
// A deterministic random number in [0, 1] for the integer triple (i, j, k).
float Random3(int i, int j, int k);
// Deterministic value noise in [0, 1] along one axis.
float Noise1(float x);
// Deterministic value noise in [0, 1] over the plane.
float Noise2(float x, float y);
// Ridge height (0 = horizon line, 1 = top) of a mountain range at horizontal position u.
float Ridge(float u, float scale, int seed);

struct Colour {
    float r, g, b;
};

Colour Lerp(Colour a, Colour b, float t);
// A channel 0..1 as a byte, rounded.
std::uint8_t Byte(float channel);

// Opaque RGBA bytes, rows top-down, of `colourAt` at each pixel's centre, in units where the
// picture spans `unitWidth` x `unitHeight` pixels per 1.
std::vector<std::uint8_t> PaintPixels(std::uint32_t width, std::uint32_t height, float unitWidth, float unitHeight,
                                      const std::function<Colour(float u, float v)>& colourAt);

}  // namespace demo
