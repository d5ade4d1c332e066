// The night under the fire: a starry sky over dark hills, warmed from below by the glow of the
// flames that the flame layer draws along the picture's bottom edge.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "demo/demo_assets.h"

namespace {

struct Rgb {
    float r, g, b;
};

// A deterministic 0..1 value for a whole-number pair.
float Scatter(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 2654435761u ^ (y + 0x9E3779B9u) * 2246822519u;
    h = (h ^ (h >> 15)) * 2246822519u;
    return static_cast<float>((h ^ (h >> 13)) & 0xFFFF) / 65535.0f;
}

// Rolling hills: their top edge at u, as a fraction of the height from the top.
float HillLine(float u) {
    return 0.58f - 0.06f * std::sin(u * 5.1f + 0.7f) - 0.035f * std::sin(u * 13.3f + 2.0f) -
           0.012f * std::sin(u * 41.0f);
}

// Navy at the top, warmed by the fire's glow towards the hills; stars where the sky is dark.
Rgb NightAt(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height) {
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    if (v > HillLine(u)) {
        const float ground = std::clamp((v - HillLine(u)) * 3.0f, 0.0f, 1.0f);
        return {0.03f + 0.10f * ground, 0.02f + 0.04f * ground, 0.02f};
    }
    const float glow = std::pow(v / 0.6f, 3.0f);
    Rgb sky{0.02f + 0.45f * glow, 0.03f + 0.12f * glow, 0.10f - 0.04f * glow};
    if (Scatter(x, y) > 0.9985f && glow < 0.4f) {
        const float twinkle = 0.6f + 0.4f * Scatter(y, x);
        sky = {twinkle, twinkle, twinkle * 0.95f};
    }
    return sky;
}

}  // namespace

std::vector<std::uint8_t> NightFirePixels(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const Rgb colour = NightAt(x, y, width, height);
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            texel[0] = static_cast<std::uint8_t>(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f);
            texel[1] = static_cast<std::uint8_t>(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f);
            texel[2] = static_cast<std::uint8_t>(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f);
            texel[3] = 255;
        }
    }
    return rgba;
}
