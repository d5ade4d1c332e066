// The shared pseudo-random sequence must repeat the C runtime's exactly.

#include <gtest/gtest.h>

#include "platform/crt/crt_rand.h"

TEST(CrtRand, SequenceFromTheUnseededStateMatchesTheCRuntime) {
    crt::srand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (const int value : expected) EXPECT_EQ(crt::rand(), value);
}
