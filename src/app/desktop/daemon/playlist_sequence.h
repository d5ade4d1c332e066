#pragma once
// The order a playlist plays its documents in: one index after another, without end.
//
//   sequential: 0, 1, ..., n - 1, 0, 1, ...
//   shuffle: every cycle of n indices is a fresh random permutation, so each document plays once
//     before any repeats; with two or more documents the first of a cycle is never the last of
//     the cycle before, so no document follows itself.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app/desktop/daemon/daemon_config.h"

class PlaylistSequence {
public:
    // Draws a whole number from 0 to bound - 1; bound is at least 1.
    using RandomSource = std::function<std::size_t(std::size_t bound)>;

    PlaylistSequence(std::size_t count, PlaylistOrder order, RandomSource random = SystemRandom());

    // The next document's index; none when there are no documents.
    std::optional<std::size_t> Next();

    // Uniform draws from a generator seeded by the system.
    static RandomSource SystemRandom();

private:
    void StartShuffledCycle();

    PlaylistOrder order_;
    RandomSource random_;
    std::vector<std::size_t> cycle_;
    std::size_t position_ = 0;  // in cycle_, of the next index
};
