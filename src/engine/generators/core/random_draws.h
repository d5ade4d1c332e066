#pragma once
// The random draws of the sprite generators, all from the program's one C-runtime sequence so
// that a document moves the same way on every run. Each helper makes its draws in the order
// its name suggests (x before y).

#include "platform/crt/crt_rand.h"

// One draw scaled to 0..1, both ends included.
inline double RandomUnit() { return static_cast<double>(crt::rand()) / 32767.0; }

// a + r x (b - a) with one draw r.
inline float RandomRange(float a, float b) { return static_cast<float>(a + RandomUnit() * (b - a)); }

// One draw scaled to -1..1.
inline float RandomSigned() { return static_cast<float>(2.0 * RandomUnit() - 1.0); }

// A coin toss: one draw, true when it is odd.
inline bool RandomOdd() { return (crt::rand() & 1) != 0; }
