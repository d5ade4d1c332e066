#pragma once
// The render scale: the scene is drawn into a back buffer of this fraction of the window's size
// (each side), which the device scales up to the window with a linear filter when it presents.
// Everything in the scene lays out in the back buffer, so at a smaller scale the picture is only
// coarser: nothing moves differently. 1 draws at the window's own size.

#include <algorithm>
#include <cmath>
#include <cstdint>

inline constexpr double kSmallestRenderScale = 0.25;
inline constexpr double kLargestRenderScale = 1.0;

// `scale` held to kSmallestRenderScale..kLargestRenderScale; NaN draws at full size.
inline double HeldRenderScale(double scale) {
    if (std::isnan(scale)) return kLargestRenderScale;
    return std::clamp(scale, kSmallestRenderScale, kLargestRenderScale);
}

// The back buffer's side for a window side of `side` pixels at `scale`: rounded, at least one.
inline std::uint32_t ScaledSide(std::uint32_t side, double scale) {
    const auto scaled = static_cast<std::uint32_t>(std::lround(static_cast<double>(side) * HeldRenderScale(scale)));
    return side == 0 ? 0 : std::max<std::uint32_t>(1, scaled);
}
