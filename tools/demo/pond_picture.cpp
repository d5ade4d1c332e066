// The bed of a shallow pond seen from above, under the rings of the water-ring layer: sand,
// pebbles and fallen leaves, all painted by code.

#include <algorithm>
#include <cmath>

#include "demo/demo_assets.h"
#include "demo/demo_noise.h"

namespace {

using namespace demo;

constexpr float kPebbleCell = 0.045f;  // of the picture width: one pebble per cell at most

struct Pebble {
    float x, y;    // centre, in picture widths
    float radius;  // in picture widths
    float stretch; // height over width
    Colour colour;
};

// The pebble of cell (i, j), if it has one: placed, sized and coloured at random.
bool PebbleOf(int i, int j, Pebble& pebble) {
    const auto random = [&](int k) { return Random3(i, j, k); };
    if (random(0) < 0.45f) return false;
    pebble.x = (static_cast<float>(i) + 0.15f + 0.7f * random(1)) * kPebbleCell;
    pebble.y = (static_cast<float>(j) + 0.15f + 0.7f * random(2)) * kPebbleCell;
    pebble.radius = kPebbleCell * (0.15f + 0.35f * random(3) * random(3));
    pebble.stretch = 0.55f + 0.45f * random(4);
    pebble.colour = Lerp({0.40f, 0.36f, 0.31f}, {0.66f, 0.62f, 0.55f}, random(5));
    pebble.colour = Lerp(pebble.colour, random(7) < 0.5f ? Colour{0.50f, 0.38f, 0.28f} : Colour{0.34f, 0.40f, 0.42f},
                         0.6f * random(6));
    return true;
}

// Sand with a little grain, pebbles lit from the top left with a soft shadow below right, and a
// few leaves lying on the bed.
Colour PondBed(float u, float w) {
    const float grain = 0.8f * Noise2(u * 700.0f, w * 700.0f) + 0.2f * Noise2(u * 40.0f, w * 40.0f);
    Colour colour = Lerp({0.50f, 0.44f, 0.32f}, {0.66f, 0.60f, 0.46f}, grain);
    const int ci = static_cast<int>(u / kPebbleCell);
    const int cj = static_cast<int>(w / kPebbleCell);
    for (int j = cj - 1; j <= cj + 1; ++j) {
        for (int i = ci - 1; i <= ci + 1; ++i) {
            Pebble pebble;
            if (!PebbleOf(i, j, pebble)) continue;
            const float dx = (u - pebble.x) / pebble.radius;
            const float dy = (w - pebble.y) / (pebble.radius * pebble.stretch);
            const float sx = dx - 0.25f, sy = dy - 0.25f;
            const float shadow = Smooth(1.3f, 0.8f, std::sqrt(sx * sx + sy * sy));
            colour = Lerp(colour, {colour.r * 0.6f, colour.g * 0.6f, colour.b * 0.6f}, 0.6f * shadow);
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d >= 1.0f) continue;
            const float light = 0.75f + 0.35f * std::clamp(-(dx + dy) * 0.7f, -1.0f, 1.0f) * std::sqrt(1.0f - d * d);
            const Colour lit{pebble.colour.r * light, pebble.colour.g * light, pebble.colour.b * light};
            colour = Lerp(colour, lit, Smooth(1.0f, 0.9f, d));
        }
    }
    // Leaves: a few long ellipses, green to brown, each turned its own way.
    constexpr float kLeaves[][5] = {{0.22f, 0.20f, 0.7f, 0.055f, 0.3f}, {0.71f, 0.33f, 2.1f, 0.048f, 0.8f},
                                    {0.48f, 0.62f, 1.2f, 0.060f, 0.1f}, {0.84f, 0.66f, 0.4f, 0.044f, 0.6f},
                                    {0.30f, 0.58f, 2.6f, 0.050f, 0.9f}};
    for (const auto& leaf : kLeaves) {
        const float c = std::cos(leaf[2]), s = std::sin(leaf[2]);
        const float along = ((u - leaf[0]) * c + (w - leaf[1]) * s) / leaf[3];
        const float across = (-(u - leaf[0]) * s + (w - leaf[1]) * c) / (leaf[3] * 0.4f);
        const float d = along * along + across * across;
        if (d >= 1.0f) continue;
        const Colour leafColour = Lerp({0.30f, 0.42f, 0.12f}, {0.52f, 0.30f, 0.10f}, leaf[4]);
        const float vein = Smooth(0.08f, 0.0f, std::abs(across)) * 0.25f;
        colour = Lerp(colour, Lerp(leafColour, {0.75f, 0.70f, 0.40f}, vein), Smooth(1.0f, 0.85f, d));
    }
    return colour;
}

}  // namespace

std::vector<std::uint8_t> PondPixels(std::uint32_t width, std::uint32_t height) {
    const auto scale = static_cast<float>(width);  // u and v in picture widths
    return PaintPixels(width, height, scale, scale, PondBed);
}
