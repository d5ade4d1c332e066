#include "common_res/leaf.h"

#include <cmath>

#include "common_res/noise.h"

namespace common_res {

namespace {

constexpr Colour kTipYellow{0.98f, 0.78f, 0.16f, 1.0f}, kOrange{0.93f, 0.45f, 0.08f, 1.0f};
constexpr Colour kStalkRed{0.66f, 0.13f, 0.06f, 1.0f}, kVein{1.0f, 0.86f, 0.52f, 1.0f};
constexpr float kTip = 0.04f, kBase = 0.86f;  // v of the blade's tip and of its base

// Half the blade's width at v (in u units): widest a little below the middle, pointed at the tip,
// rounded at the base, with small teeth along the edge.
float BladeHalfWidth(float v) {
    if (v <= kTip || v >= kBase) return 0.0f;
    const float t = (v - kTip) / (kBase - kTip);  // 0 at the tip, 1 at the base
    const float outline = 0.46f * std::pow(std::sin(3.1415927f * std::pow(t, 0.8f)), 0.75f);
    const float teeth = 0.012f * std::fabs(std::sin(t * 70.0f));
    return outline - teeth;
}

// The midrib, the side veins branching from it towards the tip, and the stalk below the blade.
float VeinStrength(float u, float v) {
    const float across = std::fabs(u - 0.5f);
    const float midrib = SmoothStep(0.014f, 0.004f, across);
    // Side veins leave the midrib every 0.09 of the length and slant towards the tip.
    const float along = std::fmod(v + across * 0.9f, 0.09f);
    const float side = SmoothStep(0.01f, 0.003f, std::fmin(along, 0.09f - along)) * SmoothStep(0.42f, 0.1f, across);
    return std::fmax(midrib, 0.7f * side);
}

Colour LeafAt(float x, float y) {
    const float u = x / 128.0f, v = y / 128.0f;
    const float across = std::fabs(u - 0.5f);
    if (v >= kBase - 0.02f && v < 0.99f && across < 0.012f) return kStalkRed;
    const float half = BladeHalfWidth(v);
    if (across > half) return {};
    const float t = (v - kTip) / (kBase - kTip);
    const Colour blade = t < 0.5f ? Mix(kTipYellow, kOrange, t * 2.0f) : Mix(kOrange, kStalkRed, t * 2.0f - 1.0f);
    const float mottle = 0.85f + 0.3f * FractalNoise(u * 12.0f, v * 12.0f, 1 << 16, 3, 0.5f, 91);
    const float rim = SmoothStep(half - 0.03f, half, across);  // the edge a shade darker
    return Mix(Shaded(blade, mottle * (1.0f - 0.25f * rim)), kVein, 0.55f * VeinStrength(u, v));
}

}  // namespace

Canvas AutumnLeaf() {
    Canvas canvas(128, 128);
    canvas.Render(LeafAt, 4);
    return canvas;
}

}  // namespace common_res
