#include "layers/water/lake_geometry.h"

#include <algorithm>
#include <cmath>

namespace lake {
namespace {

constexpr float kLargestFraction = 0.5f;
constexpr double kBumpScale = 0.04f;  // the single-precision value, widened

// Linear interpolation in single precision, the way the picture rectangle is cut.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// Truncates a value already held within 0..255.
std::uint8_t AlphaByte(float alpha) { return static_cast<std::uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f)); }

}  // namespace

float WaterFraction(float horizonResult) {
    if (!(horizonResult > 0.0f)) return 0.0f;
    return std::min(horizonResult, kLargestFraction);
}

std::optional<PictureRectangle> WaterRectangle(std::uint32_t width, std::uint32_t height, float fraction) {
    if (width == 0 || height == 0 || !(fraction > 0.0f)) return std::nullopt;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The picture's left edge runs from (y H, v 1) at the bottom to (y 0, v 0) at the top; the
    // horizon lies the fraction x of the way up. The bottom edge mirrors the row as far above the
    // horizon as the bottom lies below it.
    const float horizonY = Lerp(h, 0.0f, fraction);
    const float horizonV = Lerp(1.0f, 0.0f, fraction);
    const float bottomV = Lerp(1.0f, 0.0f, 2.0f * fraction);
    return PictureRectangle{{{0.0f, h, 0.0f, 0.0f, bottomV},
                             {0.0f, horizonY, 0.0f, 0.0f, horizonV},
                             {w, h, 0.0f, 1.0f, bottomV},
                             {w, horizonY, 0.0f, 1.0f, horizonV}}};
}

TintAlphas TintAlphasFor(float opacity, float fade) {
    return {AlphaByte(opacity), AlphaByte(opacity * (1.0f - fade))};
}

std::int32_t BandHeight(const PictureRectangle& water, std::uint32_t pictureHeight, std::uint32_t bandHeight,
                        float fraction) {
    if (pictureHeight == 0 || !(fraction > 0.0f)) return 0;
    const auto h = static_cast<float>(pictureHeight);
    const float share = (water[2].y - water[1].y) / h;
    const float band = share * static_cast<float>(bandHeight) / fraction;
    return static_cast<std::int32_t>(std::clamp(band, 0.0f, water[1].y));
}

std::uint32_t MirrorSize(std::int32_t detail, std::uint32_t largest) {
    constexpr std::uint32_t kSmallest = 128;
    const auto shift = static_cast<std::uint32_t>(detail) & 31u;
    const std::uint64_t size = std::uint64_t{kSmallest} << shift;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::max(largest, kSmallest)));
}

float RipplePhase(float clock) { return static_cast<float>(clock * 0.5f) * 9.0f; }

BumpMatrix TurningBumpMatrix(float clock) {
    const float phase = RipplePhase(clock);
    const auto c = static_cast<float>(std::cos(static_cast<double>(phase)));
    const auto s = static_cast<float>(std::sin(static_cast<double>(phase)));
    const auto scaled = [](float value) { return static_cast<float>(static_cast<double>(value) * kBumpScale); };
    return {scaled(c), scaled(-s), scaled(s), scaled(c)};
}

}  // namespace lake
