#include "common_res/flame_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common_res/noise.h"

namespace common_res {

namespace {

constexpr Colour kFlameColours[] = {
    {0.55f, 0.06f, 0.02f, 1.0f},  // embers at the tips
    {0.95f, 0.30f, 0.04f, 1.0f},
    {1.00f, 0.62f, 0.12f, 1.0f},
    {1.00f, 0.85f, 0.35f, 1.0f},
    {1.00f, 0.97f, 0.80f, 1.0f},  // white heat at the base
};

// How high the flame reaches at u, as a fraction of the band: tongues of different heights.
float TongueHeight(float u) {
    const float tongues = FractalNoise(u * 18.0f, 3.5f, 1 << 20, 3, 0.45f, 7);
    return 0.35f + 0.65f * SmoothStep(0.25f, 0.75f, tongues);
}

// The flame's heat at (u, v): about 1 at the base, falling to 0 at the tongue's tip, roughened by
// upward-stretched turbulence.
float FlameHeat(float u, float v) {
    const float height = Clamp01((0.95f - v) / 0.95f);  // 0 at the band's visible bottom edge
    const float turbulence = FractalNoise(u * 40.0f, height * 6.0f, 1 << 20, 4, 0.5f, 71) - 0.5f;
    const float cooling = 0.8f * SmoothStep(0.8f, 1.0f, height);  // nothing reaches the top edge
    return 1.0f - height / TongueHeight(u) + 0.5f * turbulence * (0.3f + height) - cooling;
}

Colour FlameAt(float u, float v) {
    const float heat = FlameHeat(u, v);
    if (heat <= 0.0f) return {};
    const float core = 0.7f + 0.3f * TongueHeight(u);  // tall tongues burn hotter
    const Colour colour = Ramp(kFlameColours, heat * core);
    return Faded(colour, 0.95f * SmoothStep(0.0f, 0.3f, heat));
}

// Smooth noise for the flame's wavering: a sum of waves, each a whole number of periods across
// the picture (so it tiles), changing faster across than down (so the flame wavers in upright
// tongues rather than swirls), spread to 0.5 +- 0.4.
std::vector<float> FlameWaves(int size, std::uint32_t seed) {
    constexpr float kTwoPi = 6.2831853f;
    struct Wave {
        float across, down, phase, weight;
    };
    Random random(seed);
    std::vector<Wave> waves;
    for (int i = 0; i < 12; ++i) {
        const float across = static_cast<float>(1 + random.Below(6));
        const float down = static_cast<float>(1 + random.Below(2)) * (random.Next() < 0.5f ? -1.0f : 1.0f);
        waves.push_back({across, down, random.Range(0.0f, kTwoPi), random.Range(0.4f, 1.0f) / across});
    }
    std::vector<float> field(static_cast<std::size_t>(size) * size);
    float extreme = 1e-6f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            float sum = 0.0f;
            for (const Wave& wave : waves) sum += wave.weight * std::sin(kTwoPi * (wave.across * u + wave.down * v) + wave.phase);
            field[static_cast<std::size_t>(y) * size + x] = sum;
            extreme = std::max(extreme, std::fabs(sum));
        }
    }
    for (float& value : field) value = 0.5f + 0.4f * value / extreme;
    return field;
}

}  // namespace

Canvas FlameBand() {
    Canvas canvas(512, 256);
    canvas.Render([&](float x, float y) { return FlameAt(x / 512.0f, y / 256.0f); }, 2);
    return canvas;
}

Canvas FlameNoise() {
    constexpr int kSize = 256;
    const std::vector<float> red = FlameWaves(kSize, 81);
    const std::vector<float> green = FlameWaves(kSize, 82);
    const std::vector<float> blue = FlameWaves(kSize, 83);
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * kSize + x;
            canvas.Set(x, y, {red[i], green[i], blue[i], 1.0f});
        }
    }
    return canvas;
}

Canvas HeatBumpMap() {
    constexpr int kSize = 256;
    constexpr float kSteepness = 6.0f;  // height units per pixel, from the field's 0..1 range
    const std::vector<float> height = TileableField(kSize, 16, 3, 0.5f, 62);
    const auto at = [&](int x, int y) {
        return height[static_cast<std::size_t>((y + kSize) % kSize) * kSize + (x + kSize) % kSize];
    };
    Canvas canvas(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (at(x + 1, y) - at(x - 1, y)) * 0.5f * kSteepness;
            const float dy = (at(x, y + 1) - at(x, y - 1)) * 0.5f * kSteepness;
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            const float nx = -dx / length, ny = -dy / length, nz = 1.0f / length;
            canvas.Set(x, y, {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.5f + 0.5f * nz, 1.0f});
        }
    }
    return canvas;
}

}  // namespace common_res
