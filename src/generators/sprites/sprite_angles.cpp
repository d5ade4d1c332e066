#include "generators/sprites/sprite_angles.h"

#include <algorithm>
#include <cmath>

float LeanSlope(float degrees) {
    const float slope = 1.0f / std::tan(Radians(degrees));
    if (std::isnan(slope)) return 0.0f;
    return std::clamp(slope, -kSteepestSlope, kSteepestSlope);
}

float SwaySlope(float wave, float amplitude) {
    const float lean = wave * amplitude + 90.0f;  // degrees from the horizontal
    return LeanSlope(180.0f - lean);
}
