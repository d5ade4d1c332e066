// The wallpaper's one music as its views come and go: kept by the first view and driven by its
// player; when that view goes, the first view left keeps it and its player drives it; other views
// going leave it where it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/desktop/wallpaper_loop.h"

namespace {

struct MonitorView : WallpaperView {
    std::string monitor;
};

// Views for `monitors`, in order, with players that were never started; the first keeps a silent
// music that its player drives.
std::vector<std::unique_ptr<MonitorView>> Views(const std::vector<std::string>& monitors, std::ostream& diagnostics) {
    std::vector<std::unique_ptr<MonitorView>> views;
    for (const std::string& monitor : monitors) {
        auto view = std::make_unique<MonitorView>();
        view->monitor = monitor;
        view->player = std::make_unique<Player>(PlayerSettings{});
        views.push_back(std::move(view));
    }
    views.front()->music = std::make_unique<AudioPlaylist>(AudioOptions{.silent = true}, diagnostics);
    views.front()->player->DriveMusic(*views.front()->music);
    return views;
}

// Drops the views of `monitors`; what was said.
std::string Drop(std::vector<std::unique_ptr<MonitorView>>& views, const std::vector<std::string>& monitors, bool quiet = false) {
    std::ostringstream said;
    const auto gone = [&](const MonitorView& view) { return std::find(monitors.begin(), monitors.end(), view.monitor) != monitors.end(); };
    DropViews(views, gone, [](const MonitorView& view) { return view.monitor; }, quiet, said);
    return said.str();
}

TEST(WallpaperMusic, TheFirstViewLeftKeepsTheMusicAndItsPlayerDrivesIt) {
    std::ostringstream diagnostics;
    auto views = Views({"left", "middle", "right"}, diagnostics);
    const AudioPlaylist* music = views.front()->music.get();

    EXPECT_EQ(Drop(views, {"right"}), "");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views.front()->music.get(), music) << "another view going leaves the music where it is";

    EXPECT_EQ(Drop(views, {"left"}), "lumoraplay: monitor left went; its music plays on with monitor middle\n");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.front()->monitor, "middle");
    EXPECT_EQ(views.front()->music.get(), music) << "the same music plays on";
    views.front()->player->ToggleMute();
    EXPECT_TRUE(music->Muted()) << "the heir's player drives it";
}

TEST(WallpaperMusic, AQuietWallpaperHandsTheMusicOnWithoutSayingSo) {
    std::ostringstream diagnostics;
    auto views = Views({"left", "right"}, diagnostics);
    const AudioPlaylist* music = views.front()->music.get();
    EXPECT_EQ(Drop(views, {"left"}, true), "");
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.front()->music.get(), music);
}

}  // namespace
