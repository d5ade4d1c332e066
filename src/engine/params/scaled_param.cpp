#include "params/scaled_param.h"

#include <limits>

std::int32_t TruncateToInt32(float value)
{
    // Both bounds are exact in single precision: -2^31 and 2^31.
    constexpr float lowest = -2147483648.0f;
    constexpr float pastHighest = 2147483648.0f;
    if (!(value >= lowest && value < pastHighest)) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
