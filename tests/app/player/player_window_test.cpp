// The player's window on a real X server, with and without a window manager: it opens where
// --window puts it, can be resized and the picture follows, full screen covers the screen, the
// keys of video players work, and closing it or a signal ends it with status 0.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"
#include "support/test_files.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr const char* kTitle = "TessaraManager";

// The loudest a full-volume tone of SineWav's default amplitude (half of full scale) plays.
constexpr int kFullVolumePeak = 32767 / 2;

// The mean brightness of a band of columns from `left` to `right` (fractions of the width).
double BandBrightness(const ScreenImage& image, double left, double right) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < image.height; y += 4) {
        for (int x = static_cast<int>(left * image.width); x < static_cast<int>(right * image.width); x += 4) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

class PlayerWindow : public ::testing::Test {
protected:
    // Starts the player on `server` with a four-colour picture (64 x 64 unless told) in a window
    // of `place` (400 x 300 unless told), once it fills the window.
    void Start(const XServer& server, const std::vector<std::string>& options = {}, const std::string& place = "400x300+10+10",
               const SlideSetup& slide = {.pictureWidth = 64, .pictureHeight = 64}) {
        ASSERT_TRUE(server.Ready()) << "Xvfb (and openbox) must be installed: ./test installs them";
        std::string error;
        document_ = directory_ / "scene.scene";
        ASSERT_TRUE(platform::WriteWholeFile(document_, PictureDocumentBytes({slide}), error));
        std::vector<std::string> arguments = {"play", document_, "--window", place, "--no-dialog"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        player_ = std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, arguments, server.ForPrograms());
        window_ = server.WaitForWindow(kTitle).value_or("");
        ASSERT_FALSE(window_.empty()) << "the player's window did not appear";
        ExpectPictureFills(server);
    }

    // Waits until the window has `width` x `height`.
    bool WaitForSize(const XServer& server, int width, int height) {
        return PollUntilTrue(
            [&] {
                const auto geometry = server.Geometry(window_);
                return geometry && geometry->width == width && geometry->height == height;
            },
            {.deadline = 10s});
    }

    // The picture comes to fill the whole window, at the size it has then: its sides show the
    // picture, not black bars.
    void ExpectPictureFills(const XServer& server) {
        const auto fills = [&](const ScreenImage& image) {
            const auto geometry = server.Geometry(window_);
            return geometry && image.width == geometry->width && image.height == geometry->height &&
                   BandBrightness(image, 0.9, 1.0) > 60.0 && BandBrightness(image, 0.0, 0.1) > 60.0;
        };
        const auto seen = PollUntil([&] { return server.Screenshot(window_); }, fills);
        EXPECT_TRUE(seen) << seen.last.width << " x " << seen.last.height << ", brightness at the sides "
                          << (seen.last.Empty() ? 0.0 : BandBrightness(seen.last, 0.0, 0.1)) << " and "
                          << (seen.last.Empty() ? 0.0 : BandBrightness(seen.last, 0.9, 1.0));
    }

    // The player playing a loud tone with the four-colour picture in a small window, its sound
    // in `captured`.
    void StartWithMusic(const XServer& server, const std::string& captured) {
        const std::string document = WriteTestFile(
            directory_ / "music.scene",
            PictureWithMusicBytes({MusicItem(SineWav(30.0))}, {.pictureWidth = 64, .pictureHeight = 64}));
        Environment environment = server.ForPrograms();
        environment.push_back({"SDL_AUDIODRIVER", "disk"});
        environment.push_back({"SDL_DISKAUDIOFILE", captured});
        player_ = std::make_unique<RunningProgram>(
            LUMORAPLAY_BINARY, std::vector<std::string>{"play", document, "--window", "200x150", "--no-dialog"}, environment);
        window_ = server.WaitForWindow(kTitle).value_or("");
        ASSERT_FALSE(window_.empty());
    }

    TemporaryDirectory directory_;
    std::string document_;
    std::unique_ptr<RunningProgram> player_;
    std::string window_;
};

TEST_F(PlayerWindow, ResizedWindowIsFilledByThePicture) {
    const XServer server(true);
    Start(server);
    ASSERT_EQ(server.Tool("xdotool", {"windowsize", window_, "640", "480"}).status, 0);
    ASSERT_TRUE(WaitForSize(server, 640, 480));
    ExpectPictureFills(server);
}

// The columns of row `y` where red and green mix, between the top two quadrants.
int MixedColumns(const ScreenImage& image, int y) {
    int mixed = 0;
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        if (p[0] > 20 && p[1] > 20 && p[2] < 20) ++mixed;
    }
    return mixed;
}

// --render-scale 0.5 draws a quarter of the pixels and scales them up to the window: the four
// quadrants still cover it, before and after a resize, and the edge between two of them, one
// column wide with the picture drawn pixel for pixel at full scale, is spread over several.
TEST_F(PlayerWindow, AtHalfRenderScaleThePictureStillCoversTheWindowAndFollowsAResize) {
    const XServer server(true);
    Start(server, {"--render-scale", "0.5"}, "400x300+10+10", {.pictureWidth = 400, .pictureHeight = 300});
    const auto quadrantsFill = [&](const ScreenImage& image) {
        const auto geometry = server.Geometry(window_);
        if (!geometry || image.width != geometry->width || image.height != geometry->height) return false;
        const int centres[4][2] = {{image.width / 4, image.height / 4}, {image.width * 3 / 4, image.height / 4},
                                   {image.width / 4, image.height * 3 / 4}, {image.width * 3 / 4, image.height * 3 / 4}};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const Rgb mean = MeanColour(image.rgba, image.width, centres[quadrant][0], centres[quadrant][1], 20);
            if (!Near(mean, kQuadrantColours[quadrant])) return false;
        }
        return true;
    };
    const auto half = PollUntil([&] { return server.Screenshot(window_); }, quadrantsFill);
    ASSERT_TRUE(half);
    EXPECT_GE(MixedColumns(half.last, 75), 3);
    ASSERT_EQ(server.Tool("xdotool", {"windowsize", window_, "640", "480"}).status, 0);
    ASSERT_TRUE(WaitForSize(server, 640, 480));
    EXPECT_TRUE(PollUntil([&] { return server.Screenshot(window_); }, quadrantsFill));
}

TEST_F(PlayerWindow, KeysToggleFullScreenAndQuit) {
    const XServer server(true);
    Start(server);
    ASSERT_TRUE(server.PressKey(window_, "F11"));
    ASSERT_TRUE(WaitForSize(server, XServer::kScreenWidth, XServer::kScreenHeight));
    EXPECT_NE(server.WindowState(window_).find("_NET_WM_STATE_FULLSCREEN"), std::string::npos);
    ExpectPictureFills(server);
    ASSERT_TRUE(server.PressKey(window_, "Escape"));
    EXPECT_TRUE(WaitForSize(server, 400, 300));
    ASSERT_TRUE(server.PressKey(window_, "f"));
    EXPECT_TRUE(WaitForSize(server, XServer::kScreenWidth, XServer::kScreenHeight));
    ASSERT_TRUE(server.PressKey(window_, "f"));
    EXPECT_TRUE(WaitForSize(server, 400, 300));
    ASSERT_TRUE(server.PressKey(window_, "q"));
    const ProgramResult ended = player_->Wait(20s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.status, 0) << ended.err;
}

// Without a window manager nobody else would size the window: the player covers the screen itself.
TEST_F(PlayerWindow, FullScreenCoversTheScreenWithAndWithoutAWindowManager) {
    for (const bool manager : {true, false}) {
        SCOPED_TRACE(manager ? "with a window manager" : "without one");
        const XServer server(manager);
        Start(server, {"--fullscreen"});
        EXPECT_TRUE(WaitForSize(server, XServer::kScreenWidth, XServer::kScreenHeight));
        const auto geometry = server.Geometry(window_);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->x, 0);
        EXPECT_EQ(geometry->y, 0);
        ExpectPictureFills(server);
        player_.reset();
    }
}

// Space stands the moving scene still (two frames apart are the same) and starts it again.
TEST_F(PlayerWindow, SpacePausesThePicture) {
    const XServer server(true);
    player_ = std::make_unique<RunningProgram>(
        LUMORAPLAY_BINARY, std::vector<std::string>{"play", LUMORAPLAY_DEMO_DOCUMENT, "--window", "320x240", "--no-dialog"},
        server.ForPrograms());
    window_ = server.WaitForWindow(kTitle).value_or("");
    ASSERT_FALSE(window_.empty());
    // Whether two screenshots 400 ms apart come to be the same (`still`) or to differ.
    const auto comesTo = [&](bool still) {
        return PollUntilTrue([&] {
            const ScreenImage first = server.Screenshot(window_);
            std::this_thread::sleep_for(400ms);  // frames apart
            const ScreenImage second = server.Screenshot(window_);
            return !first.Empty() && first.width == 320 && (first.rgba == second.rgba) == still;
        });
    };
    EXPECT_TRUE(comesTo(false)) << "the rain moves";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_TRUE(comesTo(true)) << "paused";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_TRUE(comesTo(false)) << "resumed";
}

// The loudest sample of the last 0.3 s of `captured` comes to satisfy `wanted`; a failure says
// what it last was.
template <class Wanted>
::testing::AssertionResult PeakComesTo(const std::string& captured, Wanted wanted) {
    const auto seen = PollUntil([&] { return RecentPeak(captured, 0.3); }, wanted, {.deadline = 10s});
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the peak stayed at " << seen.last;
}

// Space stands the music still too; m silences it and 9 turns it down.
TEST_F(PlayerWindow, SpacePausesTheSceneAndTheMusicKeysChangeTheSound) {
    const XServer server(true);
    TemporaryDirectory audio;
    const std::string captured = audio / "audio.raw";
    StartWithMusic(server, captured);
    const auto louderThan = [](int level) { return [level](int peak) { return peak > level; }; };
    const auto quieterThan = [](int level) { return [level](int peak) { return peak < level; }; };
    ASSERT_TRUE(PeakComesTo(captured, louderThan(kFullVolumePeak * 9 / 10))) << "playing at full volume";
    ASSERT_TRUE(server.PressKey(window_, "m"));
    EXPECT_TRUE(PeakComesTo(captured, quieterThan(64))) << "muted";
    ASSERT_TRUE(server.PressKey(window_, "m"));
    EXPECT_TRUE(PeakComesTo(captured, louderThan(kFullVolumePeak * 9 / 10))) << "unmuted";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(server.PressKey(window_, "9"));
    EXPECT_TRUE(PeakComesTo(captured, [](int peak) { return peak > kFullVolumePeak * 4 / 10 && peak < kFullVolumePeak * 6 / 10; }))
        << "five tenths down";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_TRUE(PeakComesTo(captured, quieterThan(64))) << "paused";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_TRUE(PeakComesTo(captured, louderThan(64))) << "resumed";
}

// --window WxH+X+Y places the window: exactly there without a window manager, with openbox its
// frame there (the window inside it, under the title bar).
TEST_F(PlayerWindow, OpensWhereTheWindowOptionPlacesIt) {
    for (const bool manager : {false, true}) {
        SCOPED_TRACE(manager ? "with a window manager" : "without one");
        const XServer server(manager);
        Start(server, {}, "320x200+150+90");
        const auto geometry = server.Geometry(window_);
        ASSERT_TRUE(geometry);
        EXPECT_EQ(geometry->width, 320);
        EXPECT_EQ(geometry->height, 200);
        if (manager) {
            EXPECT_TRUE(geometry->x >= 150 && geometry->x <= 160 && geometry->y >= 90 && geometry->y <= 130)
                << geometry->x << ", " << geometry->y;
        } else {
            EXPECT_EQ(geometry->x, 150);
            EXPECT_EQ(geometry->y, 90);
        }
        player_.reset();
    }
}

// Closing the window (as the window manager asks), SIGINT and SIGTERM end the player with status 0.
TEST_F(PlayerWindow, ClosingTheWindowOrASignalEndsItWithStatusZero) {
    const XServer server(true);
    XClient client(server.Display());
    for (const char* how : {"close", "SIGINT", "SIGTERM"}) {
        SCOPED_TRACE(how);
        Start(server);
        if (std::string(how) == "close") {
            ASSERT_TRUE(client.AskToClose(std::stoull(window_)));
        } else {
            player_->Signal(std::string(how) == "SIGINT" ? SIGINT : SIGTERM);
        }
        const ProgramResult ended = player_->Wait(20s);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.status, 0) << ended.err;
        ASSERT_TRUE(server.WaitUntilNoWindow(kTitle));
    }
}

}  // namespace

namespace {

using namespace test_support;
using namespace std::chrono_literals;

// A document that cannot be played shows the message box, which SIGINT and SIGTERM end; with
// --no-dialog no box appears and the player ends at once.
TEST(PlayerErrorBox, SignalsEndItAndNoDialogShowsNone) {
    const XServer server(true);
    ASSERT_TRUE(server.Ready());
    TemporaryDirectory directory;
    const std::string broken = directory / "broken.scene";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(broken, std::vector<std::uint8_t>{1, 2, 3, 4}, error));
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        RunningProgram player(LUMORAPLAY_BINARY, {"play", broken}, server.ForPrograms());
        ASSERT_TRUE(server.WaitForAnyWindow("Lumoraplay")) << "the message box did not appear";
        player.Signal(signal);
        const ProgramResult ended = player.Wait(20s);
        EXPECT_FALSE(ended.timedOut) << "the box ignored the signal: " << ended.err;
        EXPECT_EQ(ended.status, 128 + signal);
        EXPECT_NE(ended.err.find("Cannot open file: Wrong file format."), std::string::npos) << ended.err;
        ASSERT_TRUE(server.WaitUntilNoWindow("Lumoraplay"));
    }
    const ProgramResult quiet = RunProgram(LUMORAPLAY_BINARY, {"play", broken, "--no-dialog"}, server.ForPrograms(), 20s);
    EXPECT_EQ(quiet.status, 1);
    EXPECT_FALSE(server.WaitForAnyWindow("Lumoraplay", 1));
}

}  // namespace
