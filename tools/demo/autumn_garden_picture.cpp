// The autumn garden, drawn with the shared library's canvas: a stone tower with a dark recess
// where the slide's clock stands, a tree in autumn colours that its leaves fall from, and a
// meadow of flowers under hills and clouds.

#include <cmath>

#include "common_res/noise.h"
#include "common_res/picture_canvas.h"
#include "demo/demo_assets.h"

namespace {

using common_res::Canvas;
using common_res::Colour;
using common_res::FractalNoise;
using common_res::Mix;
using common_res::Point;
using common_res::SmoothStep;

constexpr float kWidth = static_cast<float>(kDemoPictureWidth);
constexpr float kHeight = static_cast<float>(kDemoPictureHeight);
constexpr Point kClockCentre{1240.0f, 330.0f};  // picture pixels, on the tower: where the slide's clock stands
constexpr Point kTreeTop{330.0f, 380.0f};       // the middle of the crown

// The horizon of the far hills at x, pixels from the top.
float HillLine(float x) { return 610.0f - 110.0f * FractalNoise(x / 400.0f, 0.5f, 64, 4, 0.5f, 5); }

// The tower's stones: rows of blocks with mortar between, weathered by noise.
Colour Tower(float x, float y) {
    const float row = std::floor(y / 38.0f);
    const float shift = std::fmod(row, 2.0f) * 35.0f;
    const float inBlockX = std::fmod(x - 1100.0f + shift, 70.0f), inBlockY = std::fmod(y, 38.0f);
    const bool mortar = inBlockX < 3.0f || inBlockY < 3.0f;
    const float weather = FractalNoise(x / 30.0f, y / 30.0f, 1 << 16, 3, 0.5f, 17);
    const Colour stone = Mix({0.62f, 0.56f, 0.48f, 1.0f}, {0.75f, 0.7f, 0.6f, 1.0f}, weather);
    const float shade = 1.0f - 0.35f * (x - 1120.0f) / 240.0f;  // lit from the left
    return common_res::Shaded(mortar ? Colour{0.42f, 0.38f, 0.34f, 1.0f} : stone, shade);
}

bool InTower(float x, float y) {
    if (y > 900.0f) return false;
    if (x >= 1120.0f && x <= 1360.0f && y >= 150.0f) return true;
    // The pointed roof: from the tower's top corners up to its peak at y 30.
    const float half = (y - 30.0f) / 120.0f * 140.0f;
    return y >= 30.0f && y < 150.0f && std::fabs(x - 1240.0f) <= half;
}

Colour Background(float x, float y) {
    if (InTower(x, y)) {
        if (y < 150.0f) return Mix({0.42f, 0.16f, 0.12f, 1.0f}, {0.6f, 0.25f, 0.18f, 1.0f}, (1240.0f - x) / 280.0f + 0.5f);
        const float recess = std::hypot(x - kClockCentre.x, y - kClockCentre.y);
        if (recess < 140.0f) return {0.2f, 0.18f, 0.17f, 1.0f};
        return Tower(x, y);
    }
    const float hills = HillLine(x);
    if (y < hills) {
        const float t = y / hills;
        const Colour sky = Mix({0.42f, 0.6f, 0.86f, 1.0f}, {0.95f, 0.86f, 0.7f, 1.0f}, t * t);
        const float cloud = SmoothStep(0.55f, 0.8f, FractalNoise(x / 260.0f, y / 90.0f, 1 << 16, 4, 0.5f, 3));
        return Mix(sky, {1.0f, 0.98f, 0.95f, 1.0f}, cloud * (1.0f - t));
    }
    if (y < 660.0f) return Mix({0.44f, 0.55f, 0.5f, 1.0f}, {0.5f, 0.56f, 0.38f, 1.0f}, (y - hills) / (660.0f - hills));
    const float grass = FractalNoise(x / 6.0f, y / 40.0f, 1 << 16, 2, 0.5f, 9);
    const float depth = (y - 660.0f) / (kHeight - 660.0f);
    return Mix(Mix({0.52f, 0.62f, 0.25f, 1.0f}, {0.24f, 0.42f, 0.12f, 1.0f}, depth), {0.16f, 0.3f, 0.08f, 1.0f},
               0.5f * grass);
}

// The tree: a trunk with a few boughs, and a crown of leaf clusters in autumn colours.
void DrawTree(Canvas& canvas) {
    constexpr Colour kBark{0.28f, 0.19f, 0.13f, 1.0f};
    canvas.SoftLine({330.0f, 1010.0f}, {320.0f, 520.0f}, 26.0f, kBark, 2.0f);
    canvas.SoftLine({322.0f, 640.0f}, {180.0f, 430.0f}, 11.0f, kBark, 2.0f);
    canvas.SoftLine({325.0f, 600.0f}, {480.0f, 420.0f}, 10.0f, kBark, 2.0f);
    canvas.SoftLine({320.0f, 540.0f}, {340.0f, 240.0f}, 9.0f, kBark, 2.0f);
    const Colour autumn[] = {{0.93f, 0.45f, 0.08f, 1.0f}, {0.76f, 0.2f, 0.07f, 1.0f}, {0.98f, 0.74f, 0.2f, 1.0f},
                             {0.6f, 0.36f, 0.1f, 1.0f}};
    common_res::Random random(2025);
    for (int cluster = 0; cluster < 260; ++cluster) {
        const float angle = random.Range(0.0f, 6.2831853f), reach = std::sqrt(random.Next());
        const Point at{kTreeTop.x + std::cos(angle) * reach * 260.0f, kTreeTop.y + std::sin(angle) * reach * 190.0f};
        const Colour colour = common_res::Shaded(autumn[random.Below(4)], 0.75f + 0.45f * (kTreeTop.y - at.y + 190.0f) / 380.0f);
        canvas.Disc(at, random.Range(16.0f, 34.0f), colour, 2.0f);
    }
}

// Small flowers scattered over the meadow, smaller and denser towards the back.
void DrawFlowers(Canvas& canvas) {
    const Colour petals[] = {{0.95f, 0.95f, 0.9f, 1.0f}, {0.9f, 0.3f, 0.45f, 1.0f}, {0.55f, 0.45f, 0.9f, 1.0f},
                             {1.0f, 0.85f, 0.25f, 1.0f}};
    common_res::Random random(77);
    for (int flower = 0; flower < 420; ++flower) {
        const float y = 680.0f + (kHeight - 690.0f) * std::pow(random.Next(), 0.7f);
        const float x = random.Range(0.0f, kWidth);
        if (InTower(x, y)) continue;
        const float size = 2.0f + 6.0f * (y - 680.0f) / (kHeight - 680.0f);
        canvas.Disc({x, y}, size, petals[random.Below(4)], 1.0f);
        canvas.Disc({x, y}, size * 0.35f, {0.95f, 0.75f, 0.1f, 1.0f}, 1.0f);
    }
}

}  // namespace

std::vector<std::uint8_t> AutumnGardenPixels() {
    Canvas canvas(static_cast<int>(kWidth), static_cast<int>(kHeight));
    canvas.Render(Background, 1);
    DrawFlowers(canvas);
    DrawTree(canvas);
    return canvas.Rgba8();
}
