#pragma once
// One-dimensional value noise for the light effect's flicker: a pseudo-random value in (-1, 1]
// at every whole number, eased between neighbours by a cosine, and two octaves of it summed.
// Integer arithmetic wraps modulo 2^32, so every input gives a value.

#include <cstdint>

// The value at whole number n: (-1, 1].
double LatticeValue(std::int32_t n);
// The value at x, eased between the lattice values at trunc(x) and trunc(x) + 1.
double ValueNoise(double x);
// ValueNoise(a / wavelength) + persistence x ValueNoise(2 a / wavelength).
double TwoOctaveNoise(double a, double wavelength, double persistence);
