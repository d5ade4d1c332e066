// The X11 wallpaper and screensaver, through `lumoraplay wallpaper` and `lumoraplay screensaver`
// on a real X server with a window manager that honours desktop windows: one background window
// per monitor (two monitors laid out with RandR on Xvfb's one screen), its role and stacking
// (sticky shows as the workspace "all": openbox keeps the sticky state out of the list), drawing
// into an existing window or the root, following monitor changes, the music passed on when its
// monitor goes, drawing and music standing still while covered, a monitor paused alone while a
// window is full screen or maximised on it (with picom compositing and without), the frame-rate
// cap, the screensaver's windows and input, and the mistakes it refuses. Frames are counted from
// what --verbose says, never timed, and every look waits until it sees what it needs or gives up.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "support/build_paths.h"
#include "support/disk_audio.h"
#include "support/case_name.h"
#include "support/colour_samples.h"
#include "support/frame_log.h"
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
constexpr int kHalf = XServer::kScreenWidth / 2;

// Where the screenshot does not show the four quadrant colours of the test picture at the
// centres of the quadrants of each area; empty when it shows them all.
std::string QuadrantMismatches(const ScreenImage& image, const std::vector<XGeometry>& areas) {
    if (image.Empty()) return "no screenshot";
    std::ostringstream mismatches;
    for (const XGeometry& area : areas) {
        if (area.x + area.width > image.width || area.y + area.height > image.height) {
            mismatches << "the screenshot is " << image.width << " x " << image.height << "; ";
            continue;
        }
        const int xs[2] = {area.x + area.width / 4, area.x + area.width * 3 / 4};
        const int ys[2] = {area.y + area.height / 4, area.y + area.height * 3 / 4};
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const Rgb colour = MeanColour(image.rgba, image.width, xs[quadrant % 2], ys[quadrant / 2]);
            if (Near(colour, kQuadrantColours[quadrant])) continue;
            mismatches << "quadrant " << quadrant << " of the area at " << area.x << ", " << area.y << ": " << colour.r
                       << ", " << colour.g << ", " << colour.b << "; ";
        }
    }
    return mismatches.str();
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

    // The document gets a minute of loud music; the environment plays it into `captured`.
    Environment WithMusic(const std::string& captured) {
        WriteTestFile(document_, PictureWithMusicBytes({MusicItem(SineWav(60.0), u"tone.wav")}, {.fadeIn = 0}));
        Environment environment = server_.ForPrograms();
        environment.push_back({"SDL_AUDIODRIVER", "disk"});
        environment.push_back({"SDL_DISKAUDIOFILE", captured});
        return environment;
    }

    // The player ends by itself within a few seconds, with status 0.
    void ExpectEnds(const char* why) {
        const ProgramResult ended = player_->Wait(10s);
        EXPECT_FALSE(ended.timedOut) << why;
        EXPECT_EQ(ended.status, 0) << why << ": " << ended.err;
    }

    std::vector<std::string> VisibleWindows() const {
        return Lines(server_.Tool("xdotool", {"search", "--onlyvisible", "--name", std::string("^") + kTitle + "$"}).out);
    }

    // The player's visible windows once there are `count` of them, in no particular order.
    std::vector<std::string> WaitForWindows(std::size_t count) const {
        return PollUntil([&] { return VisibleWindows(); }, [&](const auto& windows) { return windows.size() == count; }).last;
    }

    // The windows' geometries sorted left to right.
    std::vector<XGeometry> Geometries() const {
        std::vector<XGeometry> found;
        for (const std::string& window : VisibleWindows()) {
            if (const auto geometry = server_.Geometry(window)) found.push_back(*geometry);
        }
        std::sort(found.begin(), found.end(), [](const XGeometry& a, const XGeometry& b) { return a.x < b.x; });
        return found;
    }

    // Whether the windows' geometries settle on `expected`; a failure names what they were.
    ::testing::AssertionResult WaitForGeometries(const std::vector<XGeometry>& expected) const {
        const auto same = [](const XGeometry& a, const XGeometry& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        const auto seen = PollUntil([&] { return Geometries(); }, [&](const std::vector<XGeometry>& found) {
            return std::equal(found.begin(), found.end(), expected.begin(), expected.end(), same);
        });
        if (seen) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the windows were:";
        for (const XGeometry& g : seen.last) failure << " " << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
        return failure;
    }

    // Whether `window` comes to show the test picture in every area; a failure says what it showed.
    ::testing::AssertionResult WaitForQuadrants(const std::string& window, const std::vector<XGeometry>& areas) const {
        const auto seen = PollUntil([&] { return server_.Screenshot(window); },
                                    [&](const ScreenImage& image) { return QuadrantMismatches(image, areas).empty(); });
        if (seen) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << window << " last showed: " << QuadrantMismatches(seen.last, areas);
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

// The second monitor's window draws the first one's pictures: one load for both.
TEST_F(WallpaperRender, OneBackgroundWindowOnEachMonitor) {
    TwoMonitors();
    Start({"--verbose"});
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
    EXPECT_TRUE(WaitForQuadrants("root", {{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    player_->Signal(SIGTERM);
    const ProgramResult ended = player_->Wait(10s);
    EXPECT_NE(ended.err.find("output right shares the pictures and meshes of " + document_ + " with another output"), std::string::npos)
        << ended.err;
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
    // Nothing to wait for: the window manager has half a second to restack it wrongly.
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
    EXPECT_TRUE(WaitForQuadrants("root", {{800, 0, 480, 600}}));
    player_->Signal(SIGTERM);
    EXPECT_EQ(player_->Wait(20s).status, 0);
}

// At render scale 0.5 each monitor's smaller frame is stretched over its window by the X server:
// the picture fills both monitors, and again once one of them changes size.
TEST_F(WallpaperRender, AtHalfRenderScaleTheXServerScalesTheFramesUp) {
    TwoMonitors();
    Start({"--verbose", "--render-scale", "0.5"});
    ASSERT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    EXPECT_TRUE(WaitForQuadrants("root", {{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    ASSERT_TRUE(client_.SetMonitor("left", 0, 0, 800, 600, true));
    ASSERT_TRUE(WaitForGeometries({{0, 0, 800, 600}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    EXPECT_TRUE(WaitForQuadrants("root", {{0, 0, 800, 600}}));
    player_->Signal(SIGTERM);
    const ProgramResult ended = player_->Wait(10s);
    EXPECT_EQ(ended.status, 0) << ended.err;
    for (const char* monitor : {"left", "right"}) {
        const std::string said = std::string("monitor ") + monitor + ": frames scaled up by the X server";
        EXPECT_NE(ended.err.find(said), std::string::npos) << ended.err;
    }
}

// The first monitor's window plays the music. When that monitor goes, the music plays on with the
// window that stays, without a break (the disk driver's output goes on growing, loud), instead of
// stopping with the window it played in.
TEST_F(WallpaperRender, MusicPlaysOnWhenItsMonitorGoes) {
    const std::string captured = directory_ / "audio.raw";
    const Environment environment = WithMusic(captured);
    TwoMonitors();
    player_ =
        std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, std::vector<std::string>{"wallpaper", document_}, environment);
    ASSERT_TRUE(WaitForGeometries({{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}));
    const auto loud = [&] { return RecentPeak(captured, 0.3) > 32767 / 4; };
    ASSERT_TRUE(PollUntilTrue(loud, {.deadline = 10s})) << "the music plays";

    ASSERT_TRUE(client_.DeleteMonitor("left"));
    // The screen's output may come back as a monitor of its own, with a window of its own.
    const auto leftWindowGone = [](const std::vector<XGeometry>& windows) {
        return std::none_of(windows.begin(), windows.end(), [](const XGeometry& g) { return g.x == 0 && g.width == kHalf; });
    };
    ASSERT_TRUE(PollUntil([&] { return Geometries(); }, leftWindowGone)) << "the left window stays";
    const auto before = std::filesystem::file_size(captured);
    EXPECT_TRUE(PollUntilTrue([&] { return std::filesystem::file_size(captured) > before + 44100 * 4 / 2; }, {.deadline = 10s}))
        << "half a second of output at least";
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
    const std::string id = std::to_string(window);
    ASSERT_TRUE(WaitForQuadrants(id, {{120, 0, 240, 240}}));
    const ScreenImage drawn = server_.Screenshot(id);
    ASSERT_EQ(drawn.width, 480);
    EXPECT_TRUE(Near(MeanColour(drawn.rgba, drawn.width, 40, 120), 0x000000u)) << "fit leaves bars at the sides";
    client_.ResizeWindow(window, 640, 320);
    EXPECT_TRUE(WaitForQuadrants(id, {{160, 0, 320, 320}})) << "resized";
    client_.DestroyWindow(window);
    const ProgramResult ended = player_->Wait(20s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.status, 1);
    EXPECT_NE(ended.err.find("went away"), std::string::npos) << ended.err;
}

// The wallpaper's --root and the screensaver's -root without a daemon draw into the root window,
// open no window of their own, and end with status 0 on SIGINT.
TEST_F(WallpaperRender, RootDrawsTheWholeScreen) {
    struct Case {
        const char* command;
        const char* option;
    };
    for (const Case& c : {Case{"wallpaper", "--root"}, Case{"screensaver", "-root"}}) {
        SCOPED_TRACE(c.command);
        // The root keeps what the last case drew: clear it, so that the quadrants seen are drawn
        // by this player, which by then has its signal handlers.
        server_.Tool("xsetroot", {"-solid", "black"});
        Start({c.option}, c.command, {{"XSCREENSAVER_WINDOW", ""}});
        EXPECT_TRUE(WaitForQuadrants("root", {{0, 0, XServer::kScreenWidth, XServer::kScreenHeight}}));
        EXPECT_TRUE(VisibleWindows().empty()) << "no window of its own";
        player_->Signal(SIGINT);
        const ProgramResult ended = player_->Wait(20s);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.status, 0) << ended.err;
    }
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

// Covered by a full-screen window, the wallpaper stops drawing and its music stands still;
// uncovered it draws and plays again. With --no-pause it draws and plays on regardless.
TEST_F(WallpaperRender, CoveredWallpaperStandsStill) {
    for (const bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pausing" : "--no-pause");
        const std::string name = pause ? "pausing" : "no-pause";
        const std::string log = directory_ / (name + ".log");
        const std::string captured = directory_ / (name + ".raw");
        std::vector<std::string> arguments = {"wallpaper", document_, "--verbose"};
        if (!pause) arguments.push_back("--no-pause");
        player_ = StartLogged(LUMORAPLAY_BINARY, arguments, WithMusic(captured), log);
        const auto loud = [&] { return RecentPeak(captured, 0.3) > 32767 / 4; };
        const auto silent = [&] { return RecentPeak(captured, 0.3) < 64; };
        ASSERT_EQ(WaitForWindows(1).size(), 1u);
        EXPECT_TRUE(DrawsOn(log)) << "shown";
        EXPECT_TRUE(PollUntilTrue(loud)) << "the music plays";

        const std::uint64_t cover = client_.CreateWindow(0, 0, XServer::kScreenWidth, XServer::kScreenHeight, true);
        ASSERT_TRUE(server_.WaitForWindow("test window"));
        if (pause) {
            EXPECT_TRUE(StopsDrawing(log)) << "covered";
            EXPECT_TRUE(silent()) << "the music plays on under the cover";
        } else {
            EXPECT_TRUE(DrawsOn(log)) << "covered";
            EXPECT_TRUE(loud()) << "the music stood still";
        }
        client_.DestroyWindow(cover);
        EXPECT_TRUE(DrawsOn(log)) << "uncovered";
        EXPECT_TRUE(PollUntilTrue(loud)) << "the music again";
        player_.reset();
        ASSERT_TRUE(server_.WaitUntilNoWindow(kTitle));
    }
}

// A window full screen (or maximised, when maximised windows count) on one of two monitors pauses
// that monitor's wallpaper alone, or every monitor's with --any-monitor, and lets go when the
// window leaves that state: told by the window manager's state, so that it holds under a
// compositor, which keeps every window's visibility "unobscured".
struct CoverCase {
    const char* what;
    bool composited;
    XClient::WindowState state;
    std::vector<std::string> options;
    bool everyMonitor;  // both monitors pause
};

// What the log says besides its frame counts.
std::string SaidBesidesFrames(const std::string& log) {
    std::string said;
    for (const std::string& line : Lines(LogText(log))) {
        if (line.find(" frames drawn in ") == std::string::npos) said += line + "\n";
    }
    return said;
}

// Whether the log comes to say this line.
bool Says(const std::string& log, const std::string& line) {
    return PollUntilTrue([&] { return SaidBesidesFrames(log).find(line + "\n") != std::string::npos; });
}

void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.what; }

class CoverRender : public WallpaperRender {
protected:
    // The wallpaper on two monitors, drawing, with --verbose into `log_`; and a window on the
    // right monitor, whose id it returns.
    std::uint64_t StartWithAWindowOnTheRight(bool composited, const std::vector<std::string>& options) {
        TwoMonitors();
        if (composited) EXPECT_TRUE(server_.StartCompositor()) << "picom must be installed: ./test installs it";
        std::vector<std::string> arguments = {"wallpaper", document_, "--silent", "--verbose"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        player_ = StartLogged(LUMORAPLAY_BINARY, arguments, server_.ForPrograms(), log_);
        EXPECT_EQ(WaitForWindows(2).size(), 2u);
        EXPECT_TRUE(DrawsOn(log_));
        const std::uint64_t window = client_.CreateWindow(kHalf + 100, 100, 300, 200);
        EXPECT_TRUE(server_.WaitForWindow("test window"));
        return window;
    }

    const std::string log_ = directory_ / "wallpaper.log";
};

class CoveredMonitorRender : public CoverRender, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoveredMonitorRender, PausesTheCoveredMonitorOnly) {
    const CoverCase& c = GetParam();
    const std::uint64_t window = StartWithAWindowOnTheRight(c.composited, c.options);
    ASSERT_FALSE(HasFailure());
    const std::string& log = log_;
    ASSERT_TRUE(client_.SetWindowState(window, c.state, true));
    const std::string why = c.state == XClient::WindowState::FullScreen ? "a window is full screen on right" : "a window is maximised on right";
    const auto says = [&](const std::string& line) { return Says(log, line); };
    EXPECT_TRUE(says("lumoraplay: monitor right: paused: " + why)) << SaidBesidesFrames(log);
    if (c.everyMonitor) {
        EXPECT_TRUE(says("lumoraplay: monitor left: paused: " + why)) << SaidBesidesFrames(log);
        EXPECT_TRUE(StopsDrawing(log));
    } else {
        EXPECT_TRUE(DrawsOn(log)) << "the left monitor stood still too";
        EXPECT_EQ(SaidBesidesFrames(log).find("monitor left: paused"), std::string::npos) << SaidBesidesFrames(log);
    }

    ASSERT_TRUE(client_.SetWindowState(window, c.state, false));
    EXPECT_TRUE(says("lumoraplay: monitor right: playing")) << SaidBesidesFrames(log);
    EXPECT_TRUE(DrawsOn(log));
}

INSTANTIATE_TEST_SUITE_P(
    States, CoveredMonitorRender,
    ::testing::Values(CoverCase{"full screen", false, XClient::WindowState::FullScreen, {}, false},
                      CoverCase{"full screen, composited", true, XClient::WindowState::FullScreen, {}, false},
                      CoverCase{"maximised, composited", true, XClient::WindowState::Maximised, {"--covered-by", "maximised"}, false},
                      CoverCase{"any monitor, composited", true, XClient::WindowState::FullScreen, {"--any-monitor"}, true}),
    [](const auto& info) { return CaseName(info.param.what); });

// A full-screen window covers its monitor on its own workspace only: switching to another lets
// the wallpaper there draw, and switching back pauses it again.
TEST_F(CoverRender, AFullScreenWindowOnAnotherWorkspaceCoversNothing) {
    const std::uint64_t window = StartWithAWindowOnTheRight(true, {});
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client_.SetWindowState(window, XClient::WindowState::FullScreen, true));
    const std::string paused = "lumoraplay: monitor right: paused: a window is full screen on right";
    ASSERT_TRUE(Says(log_, paused)) << SaidBesidesFrames(log_);
    ASSERT_EQ(server_.Tool("xdotool", {"set_desktop", "1"}).status, 0);
    EXPECT_TRUE(Says(log_, "lumoraplay: monitor right: playing")) << SaidBesidesFrames(log_);
    ASSERT_EQ(server_.Tool("xdotool", {"set_desktop", "0"}).status, 0);
    EXPECT_TRUE(PollUntilTrue([&] { return Lines(SaidBesidesFrames(log_)).back() == paused; })) << SaidBesidesFrames(log_);
}

// --fps caps the frames drawn, however fast the machine: over some seconds by the player's own
// clock, no more than the cap allows (a tenth over for the clock's grain, and the frame a late
// one may catch up).
TEST_F(WallpaperRender, TheFrameRateCapBoundsTheFramesDrawn) {
    constexpr double kCap = 10.0;
    const std::string log = directory_ / "frames.log";
    player_ = StartLogged(LUMORAPLAY_BINARY, {"wallpaper", document_, "--silent", "--verbose", "--fps", std::to_string(kCap)},
                          server_.ForPrograms(), log);
    const auto first = PollUntil([&] { return LastDrawnFrames(log); }, [](const DrawnFrames& now) { return now.frames > 0; });
    ASSERT_TRUE(first) << "no frame drawn";
    const auto later = PollUntil([&] { return LastDrawnFrames(log); },
                                 [&](const DrawnFrames& now) { return now.seconds >= first.last.seconds + 4.0; });
    ASSERT_TRUE(later) << "the count stopped at " << later.last.frames;
    const double frames = static_cast<double>(later.last.frames - first.last.frames);
    const double seconds = later.last.seconds - first.last.seconds;
    RecordProperty("frames_per_second", std::to_string(frames / seconds));
    EXPECT_GT(frames, 0.0);
    EXPECT_LE(frames, kCap * seconds * 1.1 + 1.0) << frames << " frames in " << seconds << " s";
}

// A packed player becomes the wallpaper with --wallpaper; losing the X server ends it with one
// line and status 1.
TEST(WallpaperServerRender, PackedPlayerAsWallpaperEndsWhenTheServerGoes) {
    auto server = std::make_unique<XServer>(true);
    ASSERT_TRUE(server->Ready());
    RunningProgram player(LUMORAPLAY_BINARY, {"--wallpaper", "--silent", "--quiet"}, server->ForPrograms());
    const auto type = PollUntil(
        [&] {
            const std::string window = server->WaitForWindow(kTitle, 1).value_or("");
            return window.empty() ? std::string() : server->Tool("xprop", {"-id", window, "_NET_WM_WINDOW_TYPE"}).out;
        },
        [](const std::string& found) { return found.find("_NET_WM_WINDOW_TYPE_DESKTOP") != std::string::npos; });
    ASSERT_TRUE(type) << type.last;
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
    client_.CreateWindow(100, 100, 300, 200);
    EXPECT_TRUE(WaitForQuadrants("root", {{0, 0, kHalf, XServer::kScreenHeight}, {kHalf, 0, kHalf, XServer::kScreenHeight}}))
        << "a window that came later is not above the screensaver";
    ASSERT_EQ(server_.Tool("xdotool", {"key", "a"}).status, 0);
    ExpectEnds("a key");
}

// A few pixels of jitter leave it running; a click or a real movement ends it.
TEST_F(ScreensaverRender, EndsOnAClickOrARealMovementButNotOnJitter) {
    for (const bool click : {true, false}) {
        SCOPED_TRACE(click ? "click" : "movement");
        server_.Tool("xdotool", {"mousemove", "600", "300"});
        Start({}, "screensaver");
        ASSERT_TRUE(WaitForQuadrants("root", {{0, 0, XServer::kScreenWidth, XServer::kScreenHeight}})) << "playing";
        server_.Tool("xdotool", {"mousemove_relative", "3", "2"});
        // Nothing must happen: a second for the jitter to end it wrongly.
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(player_->Running()) << "ended on jitter";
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
        ASSERT_TRUE(WaitForQuadrants(id, {{0, 0, 320, 240}}));
        ASSERT_EQ(server_.Tool("xdotool", {"key", "a"}).status, 0);
        // Nothing must happen: still playing well after the key, where a player that took it
        // would have ended.
        EXPECT_FALSE(PollUntilTrue([&] { return !player_->Running(); }, {.deadline = 1500ms, .interval = 50ms}))
            << "the player ended on the key";
        EXPECT_TRUE(VisibleWindows().empty()) << "no window of its own";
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
