// How a player starts with what its settings give it: the window its factory makes (or the reason
// none was made), then the music, which only a player whose graphics are up asks for. The scene
// starts the music and turns it up; a player handed music that already plays drives it on, as the
// wallpaper's next first window does when the first one goes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/player/player.h"
#include "support/disk_audio.h"
#include "support/scene_fixtures.h"
#include "support/scoped_environment.h"

namespace {

using namespace test_support;

// A picture slide with two short tracks of music.
std::vector<std::uint8_t> SceneWithTwoTracks() {
    return PictureWithMusicBytes({MusicItem(SineWav(0.15), u"a.wav"), MusicItem(SineWav(0.15), u"b.wav")});
}

class PlayerStart : public DiskAudioTest {
protected:
    // A headless player of its own; with `withMusic`, its music is kept in `music`.
    PlayerSettings Headless(bool withMusic) {
        PlayerSettings settings = PlayerInNewWindow({.width = 32, .height = 24, .headless = true});
        if (withMusic) settings.makeMusic = MusicKeptIn(music, {});
        settings.quiet = true;
        return settings;
    }

    std::unique_ptr<AudioPlaylist> music;
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnvironment temporaryVariable{"TMPDIR", scratch.Path().string()};
};

TEST_F(PlayerStart, AWindowThatCannotBeMadeEndsStartUpBeforeTheMusic) {
    PlayerSettings refused = Headless(true);
    refused.makeWindow = [](std::string& error) -> std::unique_ptr<os::window::Window> {
        error = "no surface on this output";
        return nullptr;
    };
    PlayerSettings none = Headless(true);
    none.makeWindow = nullptr;
    for (const auto& [settings, reason] : {std::pair{refused, std::string("no surface on this output")},
                                           std::pair{none, std::string("the player was given no way to make its window")}}) {
        Player player(settings);
        std::string error;
        EXPECT_FALSE(player.StartGraphics(error));
        EXPECT_EQ(error, reason);
        EXPECT_EQ(music, nullptr) << "no music is made for a player that cannot draw";
    }
}

TEST_F(PlayerStart, TheSceneStartsTheMusicAndAPlayerHandedItDrivesItOn) {
    const std::vector<std::uint8_t> document = SceneWithTwoTracks();
    auto first = std::make_unique<Player>(Headless(true));
    std::string error;
    ASSERT_TRUE(first->StartGraphics(error)) << error;
    ASSERT_NE(music, nullptr) << "the music is made once the graphics are up";
    EXPECT_FALSE(music->NowPlaying()) << "and waits for the scene";
    first->LoadScene(document);
    EXPECT_EQ(music->NowPlaying(), 0u);
    EXPECT_EQ(music->MixerVolume(), 128) << "the scene turns the music up once started";

    first.reset();
    Player heir(Headless(false));
    ASSERT_TRUE(heir.StartGraphics(error)) << error;
    heir.LoadScene(document);
    heir.DriveMusic(*music);
    EXPECT_TRUE(WaitUntil([&] {
        heir.PumpEvents();
        return music->NowPlaying() == 1u;
    })) << "the end of the first track, taken by the heir, plays the second";
    heir.ToggleMute();
    EXPECT_TRUE(music->Muted());
}

}  // namespace
