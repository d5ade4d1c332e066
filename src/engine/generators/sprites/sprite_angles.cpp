#include "generators/sprites/sprite_angles.h"

#include <algorithm>
#include <cmath>

namespace {

// A slope held finite: within +-kSteepestSlope, and 0 for NaN.
float Held(float slope) {
    if (std::isnan(slope)) return 0.0f;
    return std::clamp(slope, -kSteepestSlope, kSteepestSlope);
}

}  // namespace

float LeanSlope(float degrees) { return Held(1.0f / std::tan(Radians(degrees))); }

float SwaySlope(float wave, float amplitude) {
    // 1 / tan(180 - lean) with lean = wave x amplitude + 90 is tan(wave x amplitude): the tangent
    // of the small angle is the cheaper and the more precise way to the same slope.
    return Held(std::tan(Radians(wave * amplitude)));
}
