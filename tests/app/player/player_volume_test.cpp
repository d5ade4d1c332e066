// The music's volume as heard: --volume N plays it at N percent of full, and the 0 and 9 keys
// step it up and down by 10, held to 0..100. The player's output is captured by SDL's disk audio
// driver, which writes in real time: each level is waited for with a deadline, never timed.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/build_paths.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"
#include "support/test_files.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr int kFullPeak = 32767 / 2;  // the tone's half amplitude at 100 percent
constexpr int kTolerance = kFullPeak / 16;

class PlayerVolume : public ::testing::Test {
protected:
    // The environment of `base` with the player's sound captured.
    Environment Capturing(Environment base) const {
        base.push_back({"SDL_AUDIODRIVER", "disk"});
        base.push_back({"SDL_DISKAUDIOFILE", captured_});
        return base;
    }

    // Waits until the last quarter second peaks within the tolerance of `percent` of full.
    bool HeardAt(int percent) const {
        const int expected = kFullPeak * percent / 100;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::abs(RecentPeak(captured_, 0.25) - expected) <= kTolerance) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Waits until `seconds` of sound have been written.
    bool Captured(double seconds) const {
        const auto bytes = static_cast<std::uintmax_t>(seconds * 44100 * 4);
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::error_code ignored;
        while (std::filesystem::file_size(captured_, ignored) < bytes || ignored) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    static void Stop(RunningProgram& player) {
        player.Signal(SIGTERM);
        const ProgramResult ended = player.Wait(20s);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.status, 0) << ended.err;
    }

    TemporaryDirectory directory_;
    const std::string document_ =
        WriteTestFile(directory_ / "tone.scene", PictureWithMusicBytes({MusicItem(SineWav(60.0))}));
    const std::string captured_ = directory_ / "audio.raw";
};

TEST_F(PlayerVolume, VolumeOptionSetsTheLevelHeard) {
    for (const int percent : {100, 50, 20}) {
        SCOPED_TRACE(percent);
        std::filesystem::remove(captured_);
        RunningProgram player(LUMORAPLAY_BINARY, {"play", document_, "--volume", std::to_string(percent)},
                              Capturing(Headless()));
        EXPECT_TRUE(HeardAt(percent)) << "last heard " << RecentPeak(captured_, 0.25);
        Stop(player);
    }
    // At 0 nothing is heard at all, from the start.
    std::filesystem::remove(captured_);
    RunningProgram silent(LUMORAPLAY_BINARY, {"play", document_, "--volume", "0"}, Capturing(Headless()));
    ASSERT_TRUE(Captured(2.0));
    EXPECT_EQ(RecentPeak(captured_, 2.0), 0);
    Stop(silent);
}

// From 50: 0 twice gives 70; five more times stops at 100, so that 9 then gives 90.
TEST_F(PlayerVolume, ZeroAndNineKeysStepTheVolumeWithinTheRange) {
    const XServer server(true);
    ASSERT_TRUE(server.Ready()) << "Xvfb (and openbox) must be installed: ./test installs them";
    RunningProgram player(LUMORAPLAY_BINARY,
                          {"play", document_, "--window", "200x150", "--no-dialog", "--volume", "50"},
                          Capturing(server.ForPrograms()));
    const std::string window = server.WaitForWindow("TessaraManager").value_or("");
    ASSERT_FALSE(window.empty()) << "the player's window did not appear";
    ASSERT_TRUE(HeardAt(50));
    const struct {
        const char* key;
        int presses;
        int percent;
    } steps[] = {{"0", 2, 70}, {"0", 5, 100}, {"9", 1, 90}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " to " + std::to_string(step.percent));
        for (int i = 0; i < step.presses; ++i) ASSERT_TRUE(server.PressKey(window, step.key));
        EXPECT_TRUE(HeardAt(step.percent)) << "last heard " << RecentPeak(captured_, 0.25);
    }
    Stop(player);
}

}  // namespace
