// An output's show: a playlist goes forward through its order, Previous goes back through what
// was shown (and stays on the first), a single scene is never due, and an empty playlist gives
// nothing to play.

#include <gtest/gtest.h>

#include "app/desktop/daemon/output_show.h"

namespace {

using namespace std::chrono_literals;

OutputSource ThreeDocuments() {
    OutputSource source;
    source.playlistName = "p";
    source.playlist.interval = std::chrono::seconds(10);
    source.documents = {"a", "b", "c"};
    return source;
}

// Steps and marks each document shown, as the daemon does; the documents it gave.
std::string Walk(OutputShow& show, std::initializer_list<int> steps) {
    std::string shown;
    for (const int step : steps) {
        const std::optional<std::string> document = show.Step(step);
        if (!document) return shown + "none";
        show.Shown(*document, OutputShow::Clock::now());
        shown += *document;
    }
    return shown;
}

TEST(OutputShow, GoesForwardInOrderAndBackThroughWhatWasShown) {
    OutputShow show(ThreeDocuments());
    EXPECT_EQ(Walk(show, {1, 1, 1, 1, -1, -1, -1, -1, 1}), "abcacbaab");
    EXPECT_EQ(show.Position(), 1);
}

TEST(OutputShow, OnlyAPlaylistShownForItsIntervalIsDue) {
    OutputShow playlist(ThreeDocuments());
    const auto start = OutputShow::Clock::now();
    playlist.Shown(*playlist.Step(1), start);
    EXPECT_FALSE(playlist.Due(start + 9s));
    EXPECT_TRUE(playlist.Due(start + 10s));

    OutputSource scene;
    scene.scene = "a";
    scene.documents = {"a"};
    OutputShow single(scene);
    single.Shown(*single.Step(1), start);
    EXPECT_FALSE(single.Due(start + 1000s));
}

TEST(OutputShow, AnEmptyPlaylistHasNothingToPlay) {
    OutputSource source = ThreeDocuments();
    source.documents.clear();
    OutputShow show(source);
    EXPECT_EQ(Walk(show, {1, -1}), "none");
    EXPECT_EQ(show.Position(), -1);
}

}  // namespace
