#pragma once
// Angles of the sprite generators. Documents give whole degrees; they become radians with the
// float value of pi the generators have always used, so that stored documents turn and lean
// their sprites as they did when they were made.

inline constexpr float kPi = 3.1415927f;

// Radians from degrees.
inline float Radians(float degrees) { return degrees * kPi / 180.0f; }

// The x of an up axis (x, 1, 0) that leans a sprite so that its long side makes `degrees` with
// the horizontal, measured from the left: 1 / tan(degrees). It is held within +-kSteepestSlope,
// so that 0 or 180 degrees give a very long but finite sliver whose vertices neither overflow nor
// turn into NaN; a NaN angle gives an upright sprite (0).
inline constexpr float kSteepestSlope = 1.0e8f;
float LeanSlope(float degrees);

// The slope of an up axis for a sprite that sways about upright by `wave` (-1..1) times
// `amplitude` degrees: LeanSlope of 180 - (wave x amplitude + 90), held alike; a wave of 0
// stands it upright.
float SwaySlope(float wave, float amplitude);
