// Command lines that are refused, one table per command family. A refused command line ends with
// status 2 before anything is read or written: one line on standard error that names the option
// (or says what is wrong) and points to --help, nothing on standard output, no file made.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

// Runs the real program on command lines it must turn down and checks how it says so. A test fills
// a table of rows, and ExpectRefused runs them one after another against the fixture's directory,
// where SetUp has already put a document that can be read. A row is therefore refused for its
// words, not for a missing scene. The directory is not emptied between rows, so a file made by one
// row also fails the rows after it.
struct Refusal {
    std::vector<std::string> arguments;
    std::string says;  // a piece of the line: the option named, or what is wrong
};

class RefusedCommandLine : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each TEST_F, so each test starts with its own
    // directory holding one document.
    void SetUp() override { WriteTestFile(document_, PictureDocumentBytes({{}})); }

    // Runs the rows in order and joins a row's arguments into a trace line, so a failure shows
    // which command line caused it.
    void ExpectRefused(const std::vector<Refusal>& refusals) const {
        for (const Refusal& refusal : refusals) {
            std::string shown;
            for (const std::string& argument : refusal.arguments) shown += argument + ' ';
            SCOPED_TRACE(shown);
            // A command line accepted by mistake could start a player that runs until it is
            // signalled; the 20 second limit turns that into a failure instead of a hang.
            const ProgramResult run = RunLumoraplay(refusal.arguments, std::chrono::seconds(20));
            EXPECT_FALSE(run.timedOut);
            EXPECT_EQ(run.status, 2) << run.err;
            EXPECT_EQ(run.out, "");
            // This has to be an ASSERT because the next line takes element 0. When it fails it
            // leaves ExpectRefused, so the remaining rows of the table are not run.
            ASSERT_EQ(run.ErrorLines().size(), 1u) << run.err;
            const std::string line = run.ErrorLines()[0];
            EXPECT_TRUE(line.starts_with("lumoraplay: ")) << line;
            EXPECT_TRUE(line.ends_with(" (see --help)")) << line;
            EXPECT_NE(line.find(refusal.says), std::string::npos) << line;
            // A default-constructed directory_iterator is the end iterator, so the distance is the
            // number of entries in the directory. One entry is the document from SetUp; an output
            // file or a leftover temporary file would make it two.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory_.Path()),
                                    std::filesystem::directory_iterator()),
                      1)
                << "only the document is left";
        }
    }

    // Must stay the first member: members are initialised in declaration order, and the two paths
    // below are built from this directory.
    TemporaryDirectory directory_;
    const std::string document_ = directory_ / "scene.scene";
    // Only a name to pass as output. No test creates it, so its appearance would show up in the
    // entry count.
    const std::string png_ = directory_ / "frame.png";
};

// The player's own options, with or without `play`, and words it does not take.
TEST_F(RefusedCommandLine, Play) {
    // The volume rows step outside the range on both sides, and "10x10+5" gives one offset where a
    // position has two. The `render` row uses 0.5, which lies between the refused 0.2 and 1.01, so
    // it is the option that `render` does not take, not the number.
    ExpectRefused({
        {{document_, "--window", "0x10"}, "--window"},
        {{"play", document_, "--window", "10x10+5"}, "--window"},
        {{"play", document_, "--fps", "nan"}, "--fps"},
        {{"play", document_, "--fps", "1001"}, "--fps"},
        {{"play", document_, "--volume", "101"}, "--volume"},
        {{"play", document_, "--volume", "-1"}, "--volume"},
        {{document_, "--render-scale", "0.2"}, "--render-scale"},
        {{"play", document_, "--render-scale", "1.01"}, "--render-scale"},
        {{"play", document_, "--render-scale", "nan"}, "--render-scale"},
        {{"render", document_, "-o", png_, "--render-scale", "0.5"}, "--render-scale"},
        {{"--no-such-option"}, "--no-such-option"},
        {{document_, directory_ / "other.scene"}, "other.scene"},
    });
}

// Numbers must be finite and in range, sizes take no position, several frames need a pattern.
TEST_F(RefusedCommandLine, RenderToPictures) {
    // Kept in a variable because the loop below adds rows. 100001 is one frame over the limit:
    // 100000 is a count that `render` accepts.
    std::vector<Refusal> refusals = {
        {{"render", document_}, "--output"},
        {{"render", document_, "-o", png_, "--frames", "3"}, "--output needs one %d field"},
        {{"render", document_, "-o", png_, "--frames", "0"}, "--frames"},
        {{"render", document_, "-o", png_, "--frames", "100001"}, "--frames"},
        {{"render", document_, "-o", png_, "--fps", "0"}, "--fps"},
        {{"render", document_, "-o", png_, "--at", "86400.5"}, "--at"},
        {{"render", document_, "-o", png_, "--size", "10x10+1+1"}, "--size"},
        {{"render", document_, "-o", png_, "--size", "0x10"}, "--size"},
    };
    // Two options with eight values add 16 rows to the 8 above. NaN compares false with every
    // bound, so a check written as "below the minimum or above the maximum" would let it through;
    // 1e400 is too large for a double, and "86401x" has text after its number.
    for (const char* option : {"--at", "--fps"}) {
        for (const char* value : {"nan", "NaN", "inf", "-inf", "1e400", "-1", "86401x", ""}) {
            refusals.push_back({{"render", document_, "-o", png_, option, value}, option});
        }
    }
    ExpectRefused(refusals);
}

// What a video needs and what is only for pictures.
TEST_F(RefusedCommandLine, RenderToVideo) {
    // Builds a complete `render` command line with a valid size, then appends the options under
    // test: ("out.webm", {"--duration", "nan"}) ends in "--size 64x48 --duration nan". The ending
    // of `name` is what makes the output a video or a picture.
    const auto video = [&](const char* name, std::vector<std::string> options) {
        std::vector<std::string> arguments = {"render", document_, "-o", directory_ / name, "--size", "64x48"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return arguments;
    };
    // The two frame count rows fail at opposite ends: 0.01 s at 10 frames per second is a tenth of
    // a frame, and 86400 s at 30 is 2592000 frames, far over 100000.
    ExpectRefused({
        {video("out.avi", {"--duration", "1"}), "end it in .png, .webm or .mp4"},
        {video("out", {}), "end it in .png, .webm or .mp4"},
        {video("out.webm", {}), "a video needs --duration SECONDS"},
        {video("out.mp4", {"--duration", "1", "--frames", "3"}), "--at and --frames are for PNG files"},
        {video("out.webm", {"--duration", "1", "--at", "2"}), "--at and --frames are for PNG files"},
        {video("out.png", {"--duration", "1"}), "--duration is for a video"},
        {video("out.mp4", {"--duration", "0.01", "--fps", "10"}), "makes no frame or more than 100000"},
        {video("out.webm", {"--duration", "86400", "--fps", "30"}), "makes no frame or more than 100000"},
        {video("out.webm", {"--duration", "nan"}), "--duration"},
    });
}

TEST_F(RefusedCommandLine, InspectExportBuildAndPack) {
    // The scene.json of the `build` row does not exist. The row still expects the missing --output
    // to be reported with status 2, so options must be checked before the scene is opened.
    ExpectRefused({
        {{"inspect"}, "DOCUMENT is required"},
        {{"inspect", "--no-such-option", document_}, "--no-such-option"},
        {{"export", document_}, "--output"},
        {{"export", document_, "-o", directory_ / "folder", "--no-such-option"}, "--no-such-option"},
        {{"build"}, "SCENE is required"},
        {{"build", directory_ / "scene.json"}, "--output"},
        {{"pack", document_}, "--output"},
        {{"pack", document_, "-o", directory_ / "player", "--size", "640x480+10+20"}, "--size"},
    });
}

// Where the wallpaper and the screensaver draw is one choice; words must be known ones.
TEST_F(RefusedCommandLine, WallpaperAndScreensaver) {
    // The order in an "excludes" message is not the order typed: --root comes before --window-id
    // in the screensaver row, yet the message starts with --window-id. The row with a single dash,
    // -window-id, expects the same option to be recognised and named with two dashes.
    ExpectRefused({
        {{"wallpaper", document_, "--span", "--root"}, "--span excludes --root"},
        {{"wallpaper", document_, "--output", "HDMI-1", "--span"}, "--output excludes --span"},
        {{"wallpaper", document_, "--window-id", "5", "--install-autostart"}, "--window-id excludes --install-autostart"},
        {{"wallpaper", document_, "--window-id", "0x"}, "--window-id"},
        {{"wallpaper", document_, "--scaling", "FIT"}, "--scaling"},
        {{"wallpaper", document_, "--scaling"}, "--scaling"},
        {{"wallpaper", document_, "--layer", "desktop"}, "--layer"},
        {{"wallpaper", document_, "--covered-by", "maximized"}, "--covered-by"},
        {{"wallpaper", document_, "--fps", "-1"}, "--fps"},
        {{"wallpaper", document_, "--render-scale", "0"}, "--render-scale"},
        {{"wallpaper", document_, "--on-battery", "suspend"}, "--on-battery"},
        {{"wallpaper", document_, "--battery-below", "0"}, "--battery-below"},
        {{"screensaver", document_, "--pause-when-locked"}, "--pause-when-locked"},
        {{"screensaver", document_, "--render-scale", "2"}, "--render-scale"},
        {{"screensaver", document_, "--root", "--window-id", "5"}, "--window-id excludes --root"},
        {{"screensaver", document_, "-window-id", "0x"}, "--window-id"},
        {{"screensaver", document_, "--fps", "1001"}, "--fps"},
    });
}

// ctl refuses its words before it looks for a daemon.
TEST_F(RefusedCommandLine, Ctl) {
    // PERCENT, STATE and DOCUMENT are names of positional words, so they appear in the messages
    // without dashes.
    ExpectRefused({
        {{"ctl"}, "A subcommand is required"},
        {{"ctl", "volume", "500"}, "PERCENT"},
        {{"ctl", "volume", "loud"}, "PERCENT"},
        {{"ctl", "mute", "maybe"}, "STATE"},
        {{"ctl", "set"}, "DOCUMENT is required"},
        {{"ctl", "next", "--output"}, "--output"},
        {{"ctl", "status", "--json", "extra"}, "extra"},
    });
}

}  // namespace
