#pragma once
// Numeric rules the 3D animators share: their angle conversion and their random span, both in
// the precision the animators were written in.

#include <cmath>
#include <cstdint>

#include "platform/crt/crt_rand.h"

namespace objects3d {

// The float value of pi, carried in double precision where the animators convert angles.
inline constexpr double kPi = static_cast<double>(3.1415927f);

// Degrees to radians: float(degrees x 2 x pi / 360).
inline float Radians(double degrees) { return static_cast<float>(degrees * 2.0 * kPi / 360.0); }

// a + float(float(b - a) x rand() / 32767), with one draw, all in single precision.
inline float RandomSpan(float a, float b) { return a + (b - a) * static_cast<float>(crt::rand()) / 32767.0f; }

// One draw scaled to 0..1, in double precision.
inline double RandomFraction() { return static_cast<double>(crt::rand()) / 32767.0; }

// The most objects (instances, copies) one 3D renderable keeps; a larger count is taken as this.
inline constexpr std::uint32_t kMaxObjects = 10000;

}  // namespace objects3d
