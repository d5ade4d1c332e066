// The X11 wallpaper and screensaver, through `lumoraplay wallpaper` and `lumoraplay screensaver`
// on a real X server with a window manager that honours desktop windows: one background window
// per monitor (two monitors laid out with RandR on Xvfb's one screen), its role and stacking
// (sticky shows as the workspace "all": openbox keeps the sticky state out of the list), drawing
// into an existing window or the root, following monitor changes, the music passed on when its
// monitor goes, the screensaver's windows and input, and the mistakes it refuses.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "support/disk_audio.h"
#include "support/colour_samples.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr const char* kTitle = "TessaraManager";
constexpr int kHalf = XServer::kScreenWidth / 2;

// The four quadrant colours of the test picture at the centres of the quadrants of `area`.
void ExpectQuadrants(const std::vector<std::uint8_t>& rgba, int width, const XGeometry& area) {
    ASSERT_FALSE(rgba.empty());
    const int xs[2] = {area.x + area.width / 4, area.x + area.width * 3 / 4};
    const int ys[2] = {area.y + area.height / 4, area.y + area.height * 3 / 4};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const Rgb colour = MeanColour(rgba, width, xs[quadrant % 2], ys[quadrant / 2]);
        EXPECT_TRUE(Near(colour, kQuadrantColours[quadrant]))
            << "quadrant " << quadrant << ": " << colour.r << ", " << colour.g << ", " << colour.b;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

class WallpaperRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ready()) << "Xvfb and openbox must be installed: ./test installs them";
        ASSERT_TRUE(client_.Connected());
        std::string error;
        document_ = directory_ / "scene.scene";
        ASSERT_TRUE(platform::WriteWholeFile(document_, PictureDocumentBytes({{.fadeIn = 0}}), error));
    }

    // Splits the screen into two monitors side by side, "left" (showing the screen's output) and
    // "right".
    void TwoMonitors() {
        ASSERT_TRUE(client_.SetMonitor("left", 0, 0, kHalf, XServer::kScreenHeight, true));
        ASSERT_TRUE(client_.SetMonitor("right", kHalf, 0, kHalf, XServer::kScreenHeight, false));
    }

    void Start(std::vector<std::string> options, const std::string& command = "wallpaper", Environment environment = {}) {
        std::vector<std::string> arguments = {command, document_, "--silent"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        Environment all = server_.ForPrograms();
        all.insert(all.end(), environment.begin(), environment.end());
        player_ = std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, arguments, all);
    }

    // The player ends by itself within a few seconds, with status 0.
    void ExpectEnds(const char* why) {
        const ProgramResult ended = player_->Wait(10s);
        EXPECT_FALSE(ended.timedOut) << why;
        EXPECT_EQ(ended.status, 0) << why << ": " << ended.err;
    }

    // The player's visible windows once there are `count` of them, in no particular order.
    std::vector<std::string> WaitForWindows(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        std::vector<std::string> windows;
        while (std::chrono::steady_clock::now() < deadline) {
            windows = Lines(server_.Tool("xdotool", {"search", "--onlyvisible", "--name", std::string("^") + kTitle + "$"}).out);
            if (windows.size() == count) return windows;
            std::this_thread::sleep_for(100ms);
        }
        return windows;
    }

    // The windows' geometries sorted left to right, once they have settled on `expected`.
    bool WaitForGeometries(const std::vector<XGeometry>& expected) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<XGeometry> found;
            for (const std::string& window : WaitForWindows(expected.size())) {
                if (const auto geometry = server_.Geometry(window)) found.push_back(*geometry);
            }
            std::sort(found.begin(), found.end(), [](const XGeometry& a, const XGeometry& b) { return a.x < b.x; });
            const auto same = [](const XGeometry& a, const XGeometry& b) {
                return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
            };
            if (std::equal(found.begin(), found.end(), expected.begin(), expected.end(), same)) return true;
            std::this_thread::sleep_for(200ms);
        }
        return false;
    }

    std::vector<std::uint8_t> RootScreenshot(int& width) {
        std::this_thread::sleep_for(800ms);  // a few frames
        int height = 0;
        return server_.Screenshot("root", width, height);
    }

    // The ids of the managed windows, bottom first.
    std::vector<std::string> Stacking() {
        const std::string text = server_.Tool("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}).out;
        std::vector<std::string> ids;
        for (std::size_t at = text.find("0x"); at != std::string::npos; at = text.find("0x", at + 2)) {
            ids.push_back(std::to_string(std::stoul(text.substr(at, text.find_first_of(",\n", at) - at), nullptr, 16)));
        }
        return ids;
    }

    XServer server_{true};
    XClient client_{server_.Display()};
    TemporaryDirectory directory_;
    std::string document_;
    std::unique_ptr<RunningProgram> player_;
};

TEST_F(WallpaperRender, OneBackgroundWindowOnEachMonitor) {
    TwoMonitors();
    Start({});
    const std::vector<std::string> windows = WaitForWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    for (const std::string& window : windows) {
        const std::string properties =
            server_.Tool("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_DESKTOP", "WM_HINTS"}).out;
        for (const char* expected : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_STATE_BELOW",
                                     "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_DESKTOP(CARDINAL) = 4294967295",
                                     "accepts input or input focus: False"}) {
            EXPECT_NE(properties.find(expected), std::string::npos) << expected << " in\n" << properties;
        }
    }
    int width = 0;
    const auto pixels = RootScreenshot(width);
    ExpectQuadrants(pixels, width, {0, 0, kHalf, XServer::kScreenHeight});
    ExpectQuadrants(pixels, width, {kHalf, 0, kHalf, XServer::kScreenHeight});
}

// A normal window stays above the wallpaper when the wallpaper is clicked or raised, and the
// click does not give the wallpaper the focus.
TEST_F(WallpaperRender, StaysBelowANormalWindowAndTakesNoFocus) {
    Start({});
    const std::vector<std::string> windows = WaitForWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    const std::string wallpaper = windows.front();
    const std::string normal = std::to_string(client_.CreateWindow(100, 100, 300, 200));
    ASSERT_TRUE(server_.WaitForWindow("test window"));
    server_.Tool("xdotool", {"mousemove", "1000", "600", "click", "1"});
    server_.Tool("xdotool", {"windowraise", wallpaper});
    std::this_thread::sleep_for(500ms);
    const std::vector<std::string> stacking = Stacking();
    const auto position = [&](const std::string& id) { return std::find(stacking.begin(), stacking.end(), id) - stacking.begin(); };
    ASSERT_NE(position(normal), static_cast<long>(stacking.size())) << "the test window is not managed";
    ASSERT_NE(position(wallpaper), static_cast<long>(stacking.size())) << "the wallpaper is not managed";
    EXPECT_LT(position(wallpaper), position(normal));
    const std::string focused = server_.Tool("xdotool", {"getwindowfocus"}).out;
    EXPECT_EQ(focused.find(wallpaper), std::string::npos) << "the wallpaper took the focus";
}

TEST_F(WallpaperRender, OutputAndSpanChooseTheWindows) {
    TwoMonitors();
    {
        SCOPED_TRACE("--output right");
        Start({"--output", "right"});
        EXPECT_TRUE(WaitForGeometries({{kHalf, 0, kHalf, XServer::kScreenHeight}}));
        player_.reset();
        ASSERT_TRUE(server_.WaitUntilNoWindow(kTitle));
    }
    {
        SCOPED_TRACE("--output by the output's name");
        Start({"--output", "screen"});
        EXPECT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}}));
        player_.reset();
        ASSERT_TRUE(server_.WaitUntilNoWindow(kTitle));
    }
    {
        SCOPED_TRACE("--span");
        Start({"--span"});
        EXPECT_TRUE(WaitForGeometries({{0, 0, XServer::kScreenWidth, XServer::kScreenHeight}}));
    }
}

// Monitors that change size, go and come back are followed without a restart.
TEST_F(WallpaperRender, FollowsTheMonitorsAsTheyChange) {
    TwoMonitors();
    Start({});
    ASSERT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    ASSERT_TRUE(client_.DeleteMonitor("right"));
    EXPECT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}})) << "unplugged";
    ASSERT_TRUE(client_.SetMonitor("left", 0, 0, 800, 600, true));
    EXPECT_TRUE(WaitForGeometries({{0, 0, 800, 600}})) << "resized";
    ASSERT_TRUE(client_.SetMonitor("right", 800, 0, 480, 600, false));
    EXPECT_TRUE(WaitForGeometries({{0, 0, 800, 600}, {800, 0, 480, 600}})) << "plugged in";
    int width = 0;
    const auto pixels = RootScreenshot(width);
    ExpectQuadrants(pixels, width, {800, 0, 480, 600});
    player_->Signal(SIGTERM);
    EXPECT_EQ(player_->Wait(20s).status, 0);
}

// The first monitor's window plays the music. When that monitor goes, the music plays on with the
// window that stays, without a break (the disk driver's output goes on growing, loud), instead of
// stopping with the window it played in.
TEST_F(WallpaperRender, MusicPlaysOnWhenItsMonitorGoes) {
    SceneDocument scene = MakePictureDocument({{.fadeIn = 0}});
    auto music = std::make_shared<AudioItem>();
    music->file.path = u"tone.wav";
    music->file.content = MakeByteBlock(SineWav(60.0));
    scene.slideShow->audioItems.push_back(music);
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(document_, SaveSceneDocument(scene), error));
    const std::string captured = directory_ / "audio.raw";
    TwoMonitors();
    Environment environment = server_.ForPrograms();
    environment.push_back({"SDL_AUDIODRIVER", "disk"});
    environment.push_back({"SDL_DISKAUDIOFILE", captured});
    player_ =
        std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, std::vector<std::string>{"wallpaper", document_}, environment);
    ASSERT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    const auto loud = [&] { return RecentPeak(captured, 0.3) > 32767 / 4; };
    const auto heard = std::chrono::steady_clock::now() + 10s;
    while (!loud() && std::chrono::steady_clock::now() < heard) std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(loud()) << "the music plays";

    ASSERT_TRUE(client_.DeleteMonitor("left"));
    const auto leftWindowGone = [&] {
        const std::vector<std::string> windows =
            Lines(server_.Tool("xdotool", {"search", "--onlyvisible", "--name", std::string("^") + kTitle + "$"}).out);
        return std::none_of(windows.begin(), windows.end(), [&](const std::string& window) {
            const auto geometry = server_.Geometry(window);
            return geometry && geometry->x == 0 && geometry->width == kHalf;
        });
    };
    const auto gone = std::chrono::steady_clock::now() + 20s;
    while (!leftWindowGone() && std::chrono::steady_clock::now() < gone) std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(leftWindowGone());
    std::this_thread::sleep_for(500ms);
    const auto before = std::filesystem::file_size(captured);
    std::this_thread::sleep_for(1500ms);
    const auto after = std::filesystem::file_size(captured);
    EXPECT_GT(after, before + 44100 * 4 / 2) << "half a second of output at least";
    EXPECT_TRUE(loud()) << "the music goes on";

    player_->Signal(SIGTERM);
    const ProgramResult ended = player_->Wait(20s);
    EXPECT_EQ(ended.status, 0);
    EXPECT_NE(ended.err.find("monitor left went; its music plays on with monitor right"), std::string::npos) << ended.err;
}

// --window-id draws into a window the test made, keeping the picture's aspect with --scaling fit
// and following the window when its owner resizes it; the player ends with status 1 when that
// window is destroyed.
TEST_F(WallpaperRender, DrawsIntoAnExistingWindowUntilItGoes) {
    const std::uint64_t window = client_.CreateWindow(0, 0, 480, 240);
    ASSERT_TRUE(server_.WaitForWindow("test window"));
    Start({"--window-id", std::to_string(window), "--scaling", "fit"});
    std::this_thread::sleep_for(2500ms);
    int width = 0;
    int height = 0;
    const auto pixels = server_.Screenshot(std::to_string(window), width, height);
    ASSERT_EQ(width, 480);
    ExpectQuadrants(pixels, width, {120, 0, 240, 240});
    EXPECT_TRUE(Near(MeanColour(pixels, width, 40, 120), 0x000000u)) << "fit leaves bars at the sides";
    client_.ResizeWindow(window, 640, 320);
    std::this_thread::sleep_for(1s);
    const auto resized = server_.Screenshot(std::to_string(window), width, height);
    ASSERT_EQ(width, 640);
    ExpectQuadrants(resized, width, {160, 0, 320, 320});
    client_.DestroyWindow(window);
    const ProgramResult ended = player_->Wait(20s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("went away"), std::string::npos) << ended.err;
}

TEST_F(WallpaperRender, RootDrawsTheWholeScreen) {
    Start({"--root"});
    std::this_thread::sleep_for(2500ms);
    int width = 0;
    const auto pixels = RootScreenshot(width);
    ExpectQuadrants(pixels, width, {0, 0, XServer::kScreenWidth, XServer::kScreenHeight});
    EXPECT_TRUE(WaitForWindows(0).empty()) << "no window of its own";
}

// Mistakes: a window id that names no window (status 1), one that is not a number, and options
// that exclude each other (status 2), an unknown monitor (status 1, naming the monitors there are).
TEST_F(WallpaperRender, RefusesWhatItCannotDrawInto) {
    TwoMonitors();
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"--window-id", "0x1fffff0"}, 1, "there is no window"},
        {{"--window-id", "window"}, 2, "expected an X window id"},
        {{"--window-id", "0"}, 2, "expected an X window id"},
        {{"--root", "--span"}, 2, "excludes"},
        {{"--output", "HDMI-9"}, 1, "no monitor is named \"HDMI-9\"; the monitors are: left (screen), right"},
        {{"--scaling", "zoom"}, 2, "--scaling: expected stretch, fit or fill, not zoom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.front() + " " + c.options.back());
        std::vector<std::string> arguments = {"wallpaper", document_};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramResult result = RunProgram(LUMORAPLAY_BINARY, arguments, server_.ForPrograms(), 20s);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(Lines(result.err).size(), 1u) << result.err;
    }
}

// The processor time the program has used so far, in seconds (all its threads).
double ProcessorSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat) || stat.rfind(')') == std::string::npos) return -1.0;
    // Fields after the command name (which may hold spaces) start at its closing parenthesis.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    double ticks = 0.0;
    for (int index = 3; fields >> field && index <= 15; ++index) {
        if (index == 14 || index == 15) ticks += std::stod(field);  // user and system time
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Processor seconds the program uses over the next two seconds.
double ProcessorUseOverTwoSeconds(pid_t pid) {
    const double before = ProcessorSeconds(pid);
    std::this_thread::sleep_for(2s);
    return ProcessorSeconds(pid) - before;
}

// Covered by a full-screen window, the wallpaper stops drawing and sleeps; uncovered it draws
// again. With --no-pause it draws on regardless.
TEST_F(WallpaperRender, CoveredWallpaperSleeps) {
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pausing" : "--no-pause");
        Start(pause ? std::vector<std::string>{} : std::vector<std::string>{"--no-pause"});
        ASSERT_EQ(WaitForWindows(1).size(), 1u);
        std::this_thread::sleep_for(1500ms);
        const double shown = ProcessorUseOverTwoSeconds(player_->Pid());
        const std::uint64_t cover = client_.CreateWindow(0, 0, XServer::kScreenWidth, XServer::kScreenHeight, true);
        ASSERT_TRUE(server_.WaitForWindow("test window"));
        std::this_thread::sleep_for(1s);
        const double covered = ProcessorUseOverTwoSeconds(player_->Pid());
        client_.DestroyWindow(cover);
        std::this_thread::sleep_for(1s);
        const double uncovered = ProcessorUseOverTwoSeconds(player_->Pid());
        RecordProperty("processor_seconds_shown", std::to_string(shown));
        RecordProperty("processor_seconds_covered", std::to_string(covered));
        EXPECT_GT(shown, 0.1);
        EXPECT_GT(uncovered, 0.1) << "drawing again";
        if (pause) {
            EXPECT_LT(covered, 0.04) << "shown: " << shown;
        } else {
            EXPECT_GT(covered, 0.1);
        }
        player_.reset();
        ASSERT_TRUE(server_.WaitUntilNoWindow(kTitle));
    }
}

// A packed player becomes the wallpaper with --wallpaper; losing the X server ends it with one
// line and status 1.
TEST(WallpaperServerRender, PackedPlayerAsWallpaperEndsWhenTheServerGoes) {
    auto server = std::make_unique<XServer>(true);
    ASSERT_TRUE(server->Ready());
    RunningProgram player(LUMORAPLAY_BINARY, {"--wallpaper", "--silent", "--quiet"}, server->ForPrograms());
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::string type;
    while (type.find("_NET_WM_WINDOW_TYPE_DESKTOP") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        const std::string window = server->WaitForWindow(kTitle, 1).value_or("");
        if (!window.empty()) type = server->Tool("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"}).out;
    }
    ASSERT_NE(type.find("_NET_WM_WINDOW_TYPE_DESKTOP"), std::string::npos);
    server.reset();
    const ProgramResult ended = player.Wait(20s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("the connection to the X server was lost"), std::string::npos) << ended.err;
}

using ScreensaverRender = WallpaperRender;

TEST_F(ScreensaverRender, CoversEveryMonitorUntilAKeyIsPressed) {
    TwoMonitors();
    Start({}, "screensaver");
    EXPECT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    const std::string normal = std::to_string(client_.CreateWindow(100, 100, 300, 200));
    std::this_thread::sleep_for(1500ms);
    int width = 0;
    const auto pixels = RootScreenshot(width);
    ExpectQuadrants(pixels, width, {0, 0, kHalf, XServer::kScreenHeight});
    ExpectQuadrants(pixels, width, {kHalf, 0, kHalf, XServer::kScreenHeight});
    ASSERT_EQ(server_.Tool("xdotool", {"key", "a"}).status, 0);
    ExpectEnds("a key");
}

// A few pixels of jitter leave it running; a click or a real movement ends it.
TEST_F(ScreensaverRender, EndsOnAClickOrARealMovementButNotOnJitter) {
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "movement");
        server_.Tool("xdotool", {"mousemove", "600", "300"});
        Start({}, "screensaver");
        ASSERT_EQ(WaitForWindows(1).size(), 1u);
        std::this_thread::sleep_for(1s);
        server_.Tool("xdotool", {"mousemove_relative", "3", "2"});
        std::this_thread::sleep_for(1s);
        ASSERT_EQ(WaitForWindows(1).size(), 1u) << "ended on jitter";
        if (click) {
            server_.Tool("xdotool", {"click", "1"});
        } else {
            server_.Tool("xdotool", {"mousemove_relative", "60", "40"});
        }
        ExpectEnds(click ? "a click" : "a movement");
        ASSERT_TRUE(server_.WaitUntilNoWindow(kTitle));
    }
}

// A daemon's window, named in XSCREENSAVER_WINDOW or with -window-id, is drawn into; the daemon,
// not the player, answers to the keys there. A value there that is not a window id is an error.
TEST_F(ScreensaverRender, DrawsIntoTheDaemonsWindow) {
    for (const bool fromEnvironment : {true, false}) {
        SCOPED_TRACE(fromEnvironment ? "XSCREENSAVER_WINDOW" : "-window-id");
        // A new window each time, which shows only what this player draws.
        const std::uint64_t window = client_.CreateWindow(0, 0, 320, 240);
        ASSERT_TRUE(server_.WaitForWindow("test window"));
        const std::string id = std::to_string(window);
        if (fromEnvironment) {
            Start({"-root"}, "screensaver", {{"XSCREENSAVER_WINDOW", id}});
        } else {
            Start({"-window-id", id}, "screensaver");
        }
        // The key goes in once the player draws there, by when one that took keys would have them.
        const auto drawn = [&] {
            int width = 0;
            int height = 0;
            const auto pixels = server_.Screenshot(id, width, height);
            return width == 320 && height == 240 && Near(MeanColour(pixels, width, 80, 60), kQuadrantColours[0]);
        };
        const auto drawing = std::chrono::steady_clock::now() + 30s;
        while (!drawn() && std::chrono::steady_clock::now() < drawing) std::this_thread::sleep_for(200ms);
        ASSERT_EQ(server_.Tool("xdotool", {"key", "a"}).status, 0);
        // Still playing well after the key, where a player that took it would have ended.
        const auto deadline = std::chrono::steady_clock::now() + 1500ms;
        while (player_->Running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(player_->Running()) << "the player ended on the key";
        int width = 0;
        int height = 0;
        const auto pixels = server_.Screenshot(id, width, height);
        ExpectQuadrants(pixels, width, {0, 0, 320, 240});
        EXPECT_TRUE(WaitForWindows(0).empty()) << "no window of its own";
        player_->Signal(SIGTERM);
        EXPECT_EQ(player_->Wait(20s).status, 0);
        client_.DestroyWindow(window);
    }
    const ProgramResult bad = RunProgram(LUMORAPLAY_BINARY, {"screensaver", document_},
                                         [&] {
                                             Environment environment = server_.ForPrograms();
                                             environment.push_back({"XSCREENSAVER_WINDOW", "window"});
                                             return environment;
                                         }(),
                                         20s);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("XSCREENSAVER_WINDOW"), std::string::npos) << bad.err;
}

}  // namespace
