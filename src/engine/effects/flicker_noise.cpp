#include "effects/flicker_noise.h"

#include <cmath>

namespace {

constexpr double kEasePi = 3.1415927;  // the easing's own constant, a little above pi

// Truncation toward zero as the processor's conversion does it: values outside the 32-bit range
// and NaN give 0x80000000.
std::int32_t TruncateToInt32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

}  // namespace

double LatticeValue(std::int32_t n) {
    const auto bits = static_cast<std::uint32_t>(n);
    const std::uint32_t m = bits ^ (bits << 13);
    const std::uint32_t k = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return 1.0 - static_cast<double>(k) / 1073741824.0;
}

double ValueNoise(double x) {
    const std::int32_t i = TruncateToInt32(x);
    const double fraction = x - static_cast<double>(i);
    const double ease = (1.0 - std::cos(fraction * kEasePi)) * 0.5;
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) + 1u);
    return LatticeValue(i) * (1.0 - ease) + LatticeValue(next) * ease;
}

double TwoOctaveNoise(double a, double wavelength, double persistence) {
    return ValueNoise(a / wavelength) + persistence * ValueNoise(2.0 * a / wavelength);
}
