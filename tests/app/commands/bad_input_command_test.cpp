// Every command against documents and paths that are not documents: each ends promptly with
// status 1, one line on standard error saying what is wrong, and nothing left behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <signal.h>

#include <filesystem>
#include <thread>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

struct BadInput {
    const char* what;
    std::string path;
    const char* says;  // a piece of the one line
};

class PlayerBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto document = PictureDocumentBytes({{}});
        ASSERT_TRUE(platform::WriteWholeFile(inputs_ / "truncated.scene", std::span(document).first(document.size() / 2), error));
        ASSERT_TRUE(platform::WriteWholeFile(inputs_ / "empty.scene", std::vector<std::uint8_t>{}, error));
        std::vector<std::uint8_t> noise(5000);
        for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 131 + 7);
        ASSERT_TRUE(platform::WriteWholeFile(inputs_ / "noise.scene", noise, error));
        // A player's trailer pointing past the file's end.
        std::vector<std::uint8_t> damaged(document);
        const std::string magic = "LUMORES1";
        damaged.insert(damaged.end(), magic.begin(), magic.end());
        for (int i = 0; i < 8; ++i) damaged.push_back(0x7f);
        ASSERT_TRUE(platform::WriteWholeFile(inputs_ / "damaged-player", damaged, error));
        ASSERT_EQ(mkfifo((inputs_ / "fifo").c_str(), 0600), 0);
        std::filesystem::create_directory(inputs_ / "folder.scene");
    }

    std::vector<BadInput> Inputs() const {
        return {
            {"a missing file", inputs_ / "missing.scene", "No such file or directory"},
            {"a directory", inputs_ / "folder.scene", "is a directory"},
            {"a FIFO", inputs_ / "fifo", "is a pipe"},
            {"a device", "/dev/null", "is a device, not a file"},
            {"an empty file", inputs_ / "empty.scene", "Cannot open file: Wrong file format."},
            {"random bytes", inputs_ / "noise.scene", "Cannot open file: Wrong file format."},
            {"a truncated document", inputs_ / "truncated.scene", "truncated at byte"},
            {"a player with a damaged block", inputs_ / "damaged-player", "damaged resource block"},
        };
    }

    TemporaryDirectory inputs_;
    TemporaryDirectory outputs_;
};

TEST_F(PlayerBadInput, EveryCommandEndsWithOneLineAndStatusOneAndLeavesNothing) {
    const std::string output = outputs_ / "out";
    for (const BadInput& input : Inputs()) {
        const std::vector<std::vector<std::string>> commands = {
            {"play", "--no-dialog", input.path},
            {"render", input.path, "-o", output + ".png"},
            {"inspect", input.path},
            {"pack", input.path, "-o", output},
        };
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(input.what) + ": " + command[0]);
            const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, command, Headless(), std::chrono::seconds(30));
            EXPECT_FALSE(run.timedOut);
            EXPECT_EQ(run.status, 1) << run.err;
            ASSERT_EQ(run.ErrorLines().size(), 1u) << run.err;
            EXPECT_EQ(run.ErrorLines()[0].rfind("lumoraplay: ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find(input.says), std::string::npos) << run.err;
            EXPECT_TRUE(std::filesystem::is_empty(outputs_.Path())) << "something was left in " << outputs_.Path();
        }
    }
}

// A missing file is reported as missing, not as a document of the wrong format.
TEST_F(PlayerBadInput, MissingDocumentIsNotAWrongFormat) {
    const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, {"--no-dialog", inputs_ / "missing.scene"}, Headless());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open " + (inputs_ / "missing.scene") + ": No such file or directory"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Wrong file format"), std::string::npos) << run.err;
}

}  // namespace

namespace {

using namespace test_support;

// Without a display the player would draw where nobody sees it: it says so and ends instead.
TEST(PlayerWithoutDevices, PlayWithoutADisplayEndsAndSaysSo) {
    TemporaryDirectory directory;
    const std::string document = directory / "scene.scene";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(document, PictureDocumentBytes({{}}), error));
    const Environment noDisplay = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    const Environment deadDisplay = {{"DISPLAY", ":4093"}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& environment : {noDisplay, deadDisplay}) {
        const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, {"play", document, "--no-dialog"}, environment, std::chrono::seconds(30));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no display could be opened"), std::string::npos) << run.err;
    }
}

// Without a sound card the player says so in one line of its own and plays on silently; the
// audio libraries' own complaints stay off the terminal.
TEST(PlayerWithoutDevices, NoSoundCardIsOneLineOfOurOwn) {
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
    TemporaryDirectory directory;
    const std::string document = directory / "scene.scene";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(document, PictureDocumentBytes({{}}), error));
    RunningProgram player(LUMORAPLAY_BINARY, {"play", document, "--no-dialog"},
                          {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "alsa"}});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    player.Signal(SIGTERM);
    const ProgramResult run = player.Wait(std::chrono::seconds(20));
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.ErrorLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find("lumoraplay: no music: "), std::string::npos) << run.err;
}

}  // namespace
