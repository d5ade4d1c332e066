// The order a playlist plays in: sequential round and round, or shuffled cycles in which every
// document plays once and none follows itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "app/desktop/daemon/playlist_sequence.h"

namespace {

std::vector<std::size_t> Take(PlaylistSequence& sequence, std::size_t count) {
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < count; ++i) taken.push_back(sequence.Next().value());
    return taken;
}

PlaylistSequence::RandomSource Seeded(unsigned seed) {
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator](std::size_t bound) { return std::uniform_int_distribution<std::size_t>(0, bound - 1)(*generator); };
}

TEST(PlaylistSequence, SequentialGoesRoundInOrder) {
    PlaylistSequence sequence(3, PlaylistOrder::Sequential);
    EXPECT_EQ(Take(sequence, 7), (std::vector<std::size_t>{0, 1, 2, 0, 1, 2, 0}));
}

TEST(PlaylistSequence, ShufflePlaysEveryDocumentOncePerCycleAndNeverOneTwiceInARow) {
    for (const std::size_t count : {2u, 3u, 5u, 8u}) {
        for (unsigned seed = 0; seed < 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << count << " documents, seed " << seed);
            PlaylistSequence sequence(count, PlaylistOrder::Shuffle, Seeded(seed));
            const std::vector<std::size_t> played = Take(sequence, count * 30);
            for (std::size_t start = 0; start < played.size(); start += count) {
                std::vector<std::size_t> cycle(played.begin() + start, played.begin() + start + count);
                std::ranges::sort(cycle);
                std::vector<std::size_t> every(count);
                std::iota(every.begin(), every.end(), 0);
                ASSERT_EQ(cycle, every) << "the cycle from " << start;
            }
            EXPECT_EQ(std::ranges::adjacent_find(played), played.end());
        }
    }
}

// With two documents a source that always draws 0 swaps them at every shuffle, so every cycle
// after the first would begin with the document that ended the one before.
TEST(PlaylistSequence, AShuffledCycleNeverBeginsWithTheDocumentThatEndedTheLast) {
    PlaylistSequence sequence(2, PlaylistOrder::Shuffle, [](std::size_t) { return std::size_t{0}; });
    EXPECT_EQ(Take(sequence, 6), (std::vector<std::size_t>{1, 0, 1, 0, 1, 0}));
}

TEST(PlaylistSequence, ShuffledOrdersDifferBetweenCycles) {
    PlaylistSequence sequence(6, PlaylistOrder::Shuffle, Seeded(7));
    const std::vector<std::size_t> first = Take(sequence, 6);
    bool differs = false;
    for (int cycle = 0; cycle < 10 && !differs; ++cycle) differs = Take(sequence, 6) != first;
    EXPECT_TRUE(differs);
}

TEST(PlaylistSequence, OneDocumentRepeatsAndNoneGivesNothing) {
    PlaylistSequence one(1, PlaylistOrder::Shuffle);
    EXPECT_EQ(Take(one, 3), (std::vector<std::size_t>{0, 0, 0}));
    PlaylistSequence none(0, PlaylistOrder::Shuffle);
    EXPECT_EQ(none.Next(), std::nullopt);
}

}  // namespace
