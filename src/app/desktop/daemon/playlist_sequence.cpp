/*
 * Hands out playlist indices from a stored cycle, reshuffling it at each wrap when the order is
 * shuffle.
 */
#include "app/desktop/daemon/playlist_sequence.h"

#include <memory>
#include <numeric>
#include <random>
#include <utility>

PlaylistSequence::PlaylistSequence(std::size_t count, PlaylistOrder order, RandomSource random)
    : order_(order), random_(std::move(random)), cycle_(count) {
    std::iota(cycle_.begin(), cycle_.end(), std::size_t{0});
    if (order_ == PlaylistOrder::Shuffle) StartShuffledCycle();
}

std::optional<std::size_t> PlaylistSequence::Next() {
    if (cycle_.empty()) return std::nullopt;
    if (position_ == cycle_.size()) {
        // Shuffled before position_ is reset, because StartShuffledCycle takes a position above 0
        // as the sign of an earlier cycle.
        if (order_ == PlaylistOrder::Shuffle) StartShuffledCycle();
        position_ = 0;
    }
    return cycle_[position_++];
}

void PlaylistSequence::StartShuffledCycle() {
    const std::size_t count = cycle_.size();
    if (count < 2) return;
    const std::size_t last = cycle_.back();  // of the cycle before; any on the first
    // A Fisher-Yates shuffle: each slot from the end swaps with one at or before it.
    for (std::size_t i = count - 1; i > 0; --i) std::swap(cycle_[i], cycle_[random_(i + 1)]);
    // After a cycle ending in 2, a new [2, 0, 1] has its front swapped with slot 1 or 2.
    if (position_ > 0 && cycle_.front() == last) std::swap(cycle_.front(), cycle_[1 + random_(count - 1)]);
}

PlaylistSequence::RandomSource PlaylistSequence::SystemRandom() {
    auto generator = std::make_shared<std::mt19937>(std::random_device{}());
    return [generator](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(*generator); };
}
