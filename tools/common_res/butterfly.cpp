#include "common_res/butterfly.h"

#include <cmath>

#include "common_res/noise.h"

namespace common_res {

namespace {

constexpr Colour kHeadBlack{0.08f, 0.06f, 0.05f, 1.0f};
constexpr Colour kEye{0.38f, 0.14f, 0.06f, 1.0f};
constexpr Colour kHairDark{0.22f, 0.13f, 0.07f, 1.0f}, kHairLight{0.55f, 0.37f, 0.2f, 1.0f};
constexpr Colour kAbdomen{0.12f, 0.09f, 0.06f, 1.0f}, kBand{0.5f, 0.42f, 0.3f, 1.0f};

// Distance in u around the body, taking the seam at 0 = 1 into account.
float AroundDistance(float u, float to) {
    const float d = std::fabs(u - to);
    return std::fmin(d, 1.0f - d);
}

// 1 along the belly, 0 along the back.
float Belly(float u) { return 1.0f - 2.0f * AroundDistance(u, 0.0f); }

Colour Head(float u, float v) {
    for (const float side : {0.25f, 0.75f}) {
        const float du = AroundDistance(u, side) / 0.085f, dv = (v - 0.075f) / 0.045f;
        const float d = du * du + dv * dv;
        if (d <= 1.0f) {
            const float glint = std::hypot(du + 0.35f, dv + 0.35f) < 0.25f ? 0.8f : 0.0f;
            return Mix(Shaded(kEye, 1.0f - 0.4f * d), {1.0f, 0.95f, 0.9f, 1.0f}, glint);
        }
    }
    return kHeadBlack;
}

// Fine hair running along the body; the noise wraps round in u so the seam does not show.
Colour Thorax(float u, float v) {
    const float hair = FractalNoise(u * 40.0f, v * 30.0f, 40, 3, 0.6f, 6);
    return Shaded(Mix(kHairDark, kHairLight, SmoothStep(0.3f, 0.75f, hair)), 0.85f + 0.3f * Belly(u));
}

Colour Abdomen(float u, float v) {
    const float segment = std::fmod((v - kButterflyWaist) / 0.075f, 1.0f);
    const float band = SmoothStep(0.7f, 0.82f, segment) * (1.0f - SmoothStep(0.88f, 0.98f, segment));
    const float taper = 1.0f - 0.6f * SmoothStep(0.9f, 1.0f, v);  // the tip is plain dark
    return Shaded(Mix(kAbdomen, kBand, band * taper), 0.8f + 0.45f * Belly(u));
}

Colour BodyAt(float x, float y) {
    const float u = x / 128.0f, v = y / 256.0f;
    if (v < kButterflyNeck) return Head(u, v);
    if (v < kButterflyWaist) return Thorax(u, v);
    return Abdomen(u, v);
}

}  // namespace

Canvas ButterflyBody() {
    Canvas canvas(128, 256);
    canvas.Render(BodyAt, 3);
    return canvas;
}

}  // namespace common_res

namespace common_res {

namespace {

constexpr Colour kWingOrange{0.96f, 0.52f, 0.08f, 1.0f}, kWingGold{1.0f, 0.76f, 0.28f, 1.0f};
constexpr Colour kVeinBlack{0.07f, 0.05f, 0.04f, 1.0f};
constexpr Colour kSpotWhite{0.97f, 0.95f, 0.9f, 1.0f};
constexpr Point kWingRoot{0.0f, 0.31f};  // u, v: where the wings meet the thorax

// The wing's reach from the root in direction `angle` (radians, 0 straight out, positive towards
// the leading edge): the forewing lobe ahead, the hindwing lobe behind, each a blunt rounded arch.
float WingReach(float angle) {
    const auto lobe = [angle](float centre, float halfSpan, float reach) {
        const float t = (angle - centre) / halfSpan;
        return std::fabs(t) >= 1.0f ? 0.0f : reach * std::pow(std::cos(t * 1.5707964f), 0.3f);
    };
    return std::fmax(lobe(0.18f, 0.42f, 0.96f), lobe(-0.95f, 0.62f, 0.72f));
}

// Black veins radiating from the root, and one cross vein closing each wing's central cell.
bool OnVein(float angle, float reach, float edge) {
    constexpr float kVeinAngles[] = {0.5f, 0.34f, 0.18f, 0.02f, -0.14f, -0.52f, -0.74f, -0.96f, -1.18f, -1.4f};
    const float width = 0.006f + 0.01f * (1.0f - reach / edge);
    for (const float vein : kVeinAngles) {
        if (std::fabs(angle - vein) * reach < width) return true;
    }
    return std::fabs(reach - 0.5f * edge) < 0.008f;
}

Colour WingAt(float x, float y) {
    const float u = x / 256.0f, v = y / 256.0f;
    const float du = u - kWingRoot.x, dv = v - kWingRoot.y;
    const float reach = std::hypot(du, dv);
    const float angle = std::atan2(-dv, du);
    const float edge = WingReach(angle);
    if (reach >= edge || u < 0.0f) return {};
    const float border = edge - reach;  // distance in from the wing's edge
    if (border < 0.075f) {
        // White spots in two rows along the border.
        for (const float row : {0.022f, 0.052f}) {
            const float spacing = row < 0.03f ? 0.055f : 0.08f;
            const float along = std::fmod(angle * edge + 4.0f, spacing) - spacing * 0.5f;
            if (std::hypot(along, border - row) < 0.012f) return kSpotWhite;
        }
        return kVeinBlack;
    }
    if (OnVein(angle, reach, edge)) return kVeinBlack;
    const float hair = SmoothStep(0.12f, 0.02f, reach);  // dark scales where the wing meets the body
    return Mix(Mix(kWingGold, kWingOrange, SmoothStep(0.2f, 0.7f, reach / edge)), kVeinBlack, hair);
}

}  // namespace

Canvas ButterflyWing() {
    Canvas canvas(256, 256);
    canvas.Render(WingAt, 4);
    return canvas;
}

}  // namespace common_res
