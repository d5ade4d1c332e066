#pragma once
// The C runtime's pseudo-random sequence, one generator for the whole program and never seeded,
// so that every run of a document moves exactly as it always has:
// state = state * 214013 + 2531011 (mod 2^32), starting at 1; the result is bits 16 to 30.

#include <cstdint>

namespace crt {

inline constexpr int kRandMax = 32767;

// The next value, 0 to 32767.
int rand();

// Restarts the sequence (state = seed); only tests and benchmarks that must repeat a run use it.
void srand(std::uint32_t seed);

}  // namespace crt
