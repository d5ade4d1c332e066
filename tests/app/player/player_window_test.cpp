// The player's window on a real X server, with and without a window manager: it can be resized
// and the picture follows, full screen covers the screen, and the keys of video players work.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "platform/files/file_io.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr const char* kTitle = "TessaraManager";

// The mean brightness of a band of columns from `left` to `right` (fractions of the width).
double BandBrightness(const std::vector<std::uint8_t>& rgba, int width, int height, double left, double right) {
    double sum = 0.0;
    int count = 0;
    for (int y = 0; y < height; y += 4) {
        for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); x += 4) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / count;
}

class PlayerWindow : public ::testing::Test {
protected:
    // Starts the player on `server` with a four-colour picture in a 400 x 300 window.
    void Start(const XServer& server, const std::vector<std::string>& options = {}) {
        ASSERT_TRUE(server.Ready()) << "Xvfb (and openbox) must be installed: ./test installs them";
        std::string error;
        document_ = directory_ / "scene.scene";
        ASSERT_TRUE(platform::WriteWholeFile(document_, PictureDocumentBytes({{.pictureWidth = 64, .pictureHeight = 64}}), error));
        std::vector<std::string> arguments = {"play", document_, "--window", "400x300+10+10", "--no-dialog"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        player_ = std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, arguments, server.ForPrograms());
        window_ = server.WaitForWindow(kTitle).value_or("");
        ASSERT_FALSE(window_.empty()) << "the player's window did not appear";
        std::this_thread::sleep_for(500ms);
    }

    // Waits until the window has `width` x `height`.
    bool WaitForSize(const XServer& server, int width, int height) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            const auto geometry = server.Geometry(window_);
            if (geometry && geometry->width == width && geometry->height == height) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    // The picture fills the window: its right and bottom edges show the picture, not black bars.
    void ExpectPictureFills(const XServer& server) {
        std::this_thread::sleep_for(700ms);  // a few frames at the new size
        int width = 0;
        int height = 0;
        const auto pixels = server.Screenshot(window_, width, height);
        ASSERT_FALSE(pixels.empty());
        EXPECT_GT(BandBrightness(pixels, width, height, 0.9, 1.0), 60.0) << width << " x " << height;
        EXPECT_GT(BandBrightness(pixels, width, height, 0.0, 0.1), 60.0) << width << " x " << height;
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
    std::this_thread::sleep_for(1500ms);
    const auto twoFrames = [&] {
        int width = 0;
        int height = 0;
        const auto first = server.Screenshot(window_, width, height);
        std::this_thread::sleep_for(400ms);
        const auto second = server.Screenshot(window_, width, height);
        EXPECT_FALSE(first.empty());
        return first == second;
    };
    EXPECT_FALSE(twoFrames()) << "the rain moves";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(twoFrames()) << "paused";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(twoFrames()) << "resumed";
}

// Space stands the music still too; m silences it and 9 turns it down.
TEST_F(PlayerWindow, SpacePausesTheSceneAndTheMusicKeysChangeTheSound) {
    const XServer server(true);
    TemporaryDirectory audio;
    const std::string captured = audio / "audio.raw";
    SceneDocument scene = MakePictureDocument({{.pictureWidth = 64, .pictureHeight = 64}});
    auto music = std::make_shared<AudioItem>();
    music->file.path = u"tone.wav";
    music->file.content = MakeByteBlock(SineWav(30.0));
    scene.slideShow->audioItems.push_back(music);
    std::string error;
    const std::string document = directory_ / "music.scene";
    ASSERT_TRUE(platform::WriteWholeFile(document, SaveSceneDocument(scene), error));
    Environment environment = server.ForPrograms();
    environment.push_back({"SDL_AUDIODRIVER", "disk"});
    environment.push_back({"SDL_DISKAUDIOFILE", captured});
    player_ = std::make_unique<RunningProgram>(
        LUMORAPLAY_BINARY, std::vector<std::string>{"play", document, "--window", "200x150", "--no-dialog"}, environment);
    window_ = server.WaitForWindow(kTitle).value_or("");
    ASSERT_FALSE(window_.empty());
    std::this_thread::sleep_for(1500ms);

    const auto recentPeak = [&] {
        std::this_thread::sleep_for(800ms);
        return RecentPeak(captured, 0.3);
    };
    const int loud = recentPeak();
    EXPECT_GT(loud, 32767 / 4);
    ASSERT_TRUE(server.PressKey(window_, "m"));
    EXPECT_LT(recentPeak(), 64) << "muted";
    ASSERT_TRUE(server.PressKey(window_, "m"));
    EXPECT_GT(recentPeak(), loud / 2) << "unmuted";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(server.PressKey(window_, "9"));
    EXPECT_LT(recentPeak(), loud * 3 / 4) << "five steps down";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_LT(recentPeak(), 64) << "paused";
    ASSERT_TRUE(server.PressKey(window_, "space"));
    EXPECT_GT(recentPeak(), 64) << "resumed";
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
