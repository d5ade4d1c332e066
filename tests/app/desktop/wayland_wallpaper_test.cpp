// `lumoraplay wallpaper` on a real Wayland compositor (sway on its headless backend): the scene
// fills every output on the background layer, behind an ordinary window (a floating `play`
// window of a scene that stays dark), and over it on the top layer; at a render scale below 1
// the compositor scales the smaller buffers up to the output; --output chooses outputs; an
// output added while playing gets its own surface; nothing is drawn while the compositor asks
// for no frames, and no more than --fps allows when it asks for more; an output with a
// full-screen window on it pauses alone; the player ends with one
// line and status 1 when the compositor goes away; a compositor without the layer-shell
// protocol (weston) is refused with one line saying what to do.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/frame_log.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"
#include "support/wayland_compositor.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr int kWidth = WaylandCompositor::kOutputWidth;
constexpr int kHeight = WaylandCompositor::kOutputHeight;
// Where the ordinary window's picture is on the first output: sway centres a floating window of
// kWindow. In the test picture this is inside the red quadrant.
constexpr const char* kWindow = "200x150";
constexpr int kInWindowX = kWidth / 2 - 50;
constexpr int kInWindowY = kHeight / 2 - 30;
constexpr std::uint32_t kRed = kQuadrantColours[0];

// A whole output's screenshot.
bool WholeOutput(const ScreenImage& image) { return image.width == kWidth && image.height == kHeight; }

// The quadrant colours at the centres of the quadrants of an output of width x height.
bool ShowsQuadrantsOn(const ScreenImage& image, int width, int height) {
    if (image.width != width || image.height != height) return false;
    const int xs[2] = {width / 4, width * 3 / 4};
    const int ys[2] = {height / 4, height * 3 / 4};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        if (!Near(MeanColour(image.rgba, width, xs[quadrant % 2], ys[quadrant / 2]), kQuadrantColours[quadrant])) return false;
    }
    return true;
}

bool ShowsQuadrants(const ScreenImage& image) { return ShowsQuadrantsOn(image, kWidth, kHeight); }

// The quadrants, and their colours in the output's corners too: the picture reaches every edge.
bool FillsOutput(const ScreenImage& image, int width, int height) {
    constexpr int kInset = 12;
    const int xs[2] = {kInset, width - kInset};
    const int ys[2] = {kInset, height - kInset};
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        if (!Near(MeanColour(image.rgba, width, xs[quadrant % 2], ys[quadrant / 2]), kQuadrantColours[quadrant])) return false;
    }
    return ShowsQuadrantsOn(image, width, height);
}

// The colour where the ordinary window is.
Rgb InWindow(const ScreenImage& image) { return MeanColour(image.rgba, kWidth, kInWindowX, kInWindowY); }

// How many frames the player has shown (each attaches a new buffer to its surface), from the
// protocol log libwayland writes with WAYLAND_DEBUG.
std::size_t FramesShown(const std::string& log) {
    std::ifstream in(log);
    std::size_t frames = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find(".attach(wl_buffer@") != std::string::npos) ++frames;
    }
    return frames;
}

struct BufferSize {
    int width = 0;
    int height = 0;
    bool operator==(const BufferSize&) const = default;
};

// The size of each buffer the player attached to a surface, in order, from the protocol log: a
// buffer's size is the one its shared-memory pool made it with (the software renderer's EGL
// buffers are shared memory too).
std::vector<BufferSize> AttachedBuffers(const std::string& log) {
    static const std::regex made(R"(create_buffer\(new id wl_buffer@(\d+), -?\d+, (\d+), (\d+),)");
    static const std::regex attached(R"(\.attach\(wl_buffer@(\d+),)");
    std::map<std::string, BufferSize> sizes;
    std::vector<BufferSize> shown;
    std::ifstream in(log);
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, made)) sizes[match[1]] = {std::stoi(match[2]), std::stoi(match[3])};
        if (std::regex_search(line, match, attached)) shown.push_back(sizes[match[1]]);
    }
    return shown;
}

// Whether the log has the player ask the compositor to stretch a surface over width x height.
bool StretchesOver(const std::string& log, int width, int height) {
    const std::string request = ".set_destination(" + std::to_string(width) + ", " + std::to_string(height) + ")";
    return LogText(log).find(request) != std::string::npos;
}

class WaylandWallpaperRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sway_.Ready()) << "sway and grim must be installed (./test installs them): " << sway_.Error();
        std::string error;
        document_ = directory_ / "scene.scene";
        ASSERT_TRUE(platform::WriteWholeFile(document_, PictureDocumentBytes({{.fadeIn = 0}}), error));
    }

    std::unique_ptr<RunningProgram> Start(const std::vector<std::string>& options, const Environment& more = {}) {
        std::vector<std::string> arguments = {"wallpaper", document_, "--silent"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        Environment environment = sway_.ForPrograms();
        environment.insert(environment.end(), more.begin(), more.end());
        return std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, arguments, environment);
    }

    // An ordinary window, floating in the middle of the first output, playing the demo scene
    // this player carries, which has none of the test picture's colours.
    std::unique_ptr<RunningProgram> OrdinaryWindow() {
        EXPECT_EQ(sway_.Message({"for_window [title=\"TessaraManager\"] floating enable"}).status, 0);
        EXPECT_EQ(sway_.Message({"focus output HEADLESS-1"}).status, 0);
        return std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, std::vector<std::string>{"--silent", "--window", kWindow},
                                                sway_.ForPrograms());
    }

    // The output's screenshots until `wanted` holds for one (whole), or the last one after 30 s.
    template <typename Check>
    Sighting<ScreenImage> WaitForScreen(const std::string& output, Check wanted) {
        return PollUntil([&] { return sway_.Screenshot(output); },
                         [&](const ScreenImage& image) { return WholeOutput(image) && wanted(image); });
    }

    bool WaitForScene(const std::string& output) { return WaitForScreen(output, ShowsQuadrants).held; }

    WaylandCompositor sway_;
    TemporaryDirectory directory_;
    std::string document_;
};

TEST_F(WaylandWallpaperRender, FillsEveryOutputBehindOrdinaryWindowsOrOverThemOnTheTopLayer) {
    const std::string second = sway_.CreateOutput();
    ASSERT_FALSE(second.empty());
    const auto window = OrdinaryWindow();
    struct Case {
        const char* layer;
        bool sceneOverWindow;  // where the window is, the scene's red shows
    };
    for (const Case& layer : {Case{"background", false}, Case{"top", true}}) {
        SCOPED_TRACE(layer.layer);
        const auto player = Start({"--layer", layer.layer, "--verbose"});
        const auto expected = [&](const ScreenImage& image) {
            return ShowsQuadrants(image) && Near(InWindow(image), kRed) == layer.sceneOverWindow;
        };
        const auto first = WaitForScreen("HEADLESS-1", expected);
        ASSERT_TRUE(WholeOutput(first.last));
        const Rgb seen = InWindow(first.last);
        EXPECT_TRUE(first) << "where the window is: " << seen.r << ", " << seen.g << ", " << seen.b;
        EXPECT_TRUE(WaitForScene(second));
        player->Signal(SIGTERM);
        const ProgramResult ended = player->Wait(10s);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_NE(ended.err.find("layer surface, drawn with OpenGL through EGL"), std::string::npos) << ended.err;
        EXPECT_NE(ended.err.find("output " + second + " shares the pictures and meshes of " + document_), std::string::npos) << ended.err;
    }
}

// Drawn off-screen and shown through shared-memory buffers (the path for compositors where EGL
// cannot be had), the scene is the same, the right way up, on every output.
TEST_F(WaylandWallpaperRender, SharedMemoryShowsTheSameScene) {
    const std::string second = sway_.CreateOutput();
    ASSERT_FALSE(second.empty());
    const auto player = Start({"--verbose"}, {{"LUMORAPLAY_WAYLAND_PRESENT", "shm"}});
    EXPECT_TRUE(WaitForScene("HEADLESS-1"));
    EXPECT_TRUE(WaitForScene(second));
    player->Signal(SIGTERM);
    const ProgramResult ended = player->Wait(10s);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_NE(ended.err.find("output " + second + ": presenting through a layer surface, drawn off-screen with OpenGL and shown through shared memory"),
              std::string::npos)
        << ended.err;
    EXPECT_NE(ended.err.find("output " + second + " shares the pictures and meshes of " + document_), std::string::npos) << ended.err;
}

// At render scale 0.5 every buffer the surface shows is half the output's size on each side and
// the compositor stretches it over the output, which shows the picture whole, through EGL and
// through shared memory alike, and again once the output changes size. At 1 the buffers are the
// output's size and nothing is stretched.
TEST_F(WaylandWallpaperRender, BelowRenderScaleOneTheCompositorScalesSmallerBuffersUp) {
    struct Case {
        const char* presentation;  // LUMORAPLAY_WAYLAND_PRESENT
        const char* scale;
        int divisor;               // of the output's sides, for the buffers'
        bool resize;               // the output changes size while it plays
    };
    for (const Case& run : {Case{"egl", "0.5", 2, true}, Case{"shm", "0.5", 2, false}, Case{"egl", "1", 1, false}}) {
        SCOPED_TRACE(std::string(run.presentation) + " at " + run.scale);
        const std::string log = directory_ / (std::string(run.presentation) + run.scale + ".log");
        Environment environment = sway_.ForPrograms();
        environment.insert(environment.end(), {{"WAYLAND_DEBUG", "client"}, {"LUMORAPLAY_WAYLAND_PRESENT", run.presentation}});
        const auto player =
            StartLogged(LUMORAPLAY_BINARY, {"wallpaper", document_, "--silent", "--verbose", "--render-scale", run.scale}, environment, log);
        const auto showsWhole = [&](int width, int height) {
            const BufferSize frame{width / run.divisor, height / run.divisor};
            const auto lastShown = [&] {
                const std::vector<BufferSize> shown = AttachedBuffers(log);
                return shown.empty() ? BufferSize{} : shown.back();
            };
            const bool filled = PollUntilTrue([&] { return lastShown() == frame && FillsOutput(sway_.Screenshot("HEADLESS-1"), width, height); });
            EXPECT_TRUE(filled) << "the last buffer shown: " << lastShown().width << " x " << lastShown().height;
            EXPECT_EQ(StretchesOver(log, width, height), run.divisor != 1);
        };
        showsWhole(kWidth, kHeight);
        const std::vector<BufferSize> first = AttachedBuffers(log);
        EXPECT_EQ(std::count(first.begin(), first.end(), BufferSize{kWidth / run.divisor, kHeight / run.divisor}), first.size())
            << "a buffer of another size was shown";
        if (run.resize) {
            ASSERT_EQ(sway_.Message({"output HEADLESS-1 resolution 800x600"}).status, 0);
            showsWhole(800, 600);
            ASSERT_EQ(sway_.Message({"output HEADLESS-1 resolution " + std::to_string(kWidth) + "x" + std::to_string(kHeight)}).status, 0);
        }
        EXPECT_EQ(LogText(log).find("; scaled up by the compositor\n") != std::string::npos, run.divisor != 1);
        player->Signal(SIGTERM);
        EXPECT_FALSE(player->Wait(10s).timedOut);
    }
}

TEST_F(WaylandWallpaperRender, OnlyTheNamedOutputsAndEveryOutputAddedLater) {
    const std::string second = sway_.CreateOutput();
    ASSERT_FALSE(second.empty());
    {
        const auto player = Start({"--output", second});
        ASSERT_TRUE(WaitForScene(second)) << "the named output never showed the scene";
        // Playing now: the other output, seen whole, goes without the scene frame after frame.
        // Nothing must happen, so this looks for a fixed time.
        const auto wrong = PollUntil([&] { return sway_.Screenshot("HEADLESS-1"); },
                                     [](const ScreenImage& image) { return !WholeOutput(image) || ShowsQuadrants(image); },
                                     {.deadline = 1500ms, .interval = 300ms});
        EXPECT_TRUE(WholeOutput(wrong.last)) << "no screenshot of the other output";
        EXPECT_FALSE(wrong) << "an output not named got the scene";
    }
    const auto player = Start({});
    EXPECT_TRUE(WaitForScene("HEADLESS-1"));
    const std::string added = sway_.CreateOutput();
    ASSERT_FALSE(added.empty());
    EXPECT_TRUE(WaitForScene(added));
}

TEST_F(WaylandWallpaperRender, AnOutputNameNotKnownIsRefusedWithTheOutputs) {
    const ProgramResult refused = RunProgram(LUMORAPLAY_BINARY, {"wallpaper", document_, "--silent", "--output", "HDMI-9"},
                                             sway_.ForPrograms(), 30s);
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.ErrorLines().size(), 1u) << refused.err;
    EXPECT_NE(refused.err.find("no output is named \"HDMI-9\"; the outputs are: HEADLESS-1"), std::string::npos) << refused.err;
}

// Under a full-screen window the compositor asks the background for no frames: the player draws
// none, and draws again when the window goes. Its protocol log counts the frames it shows; the
// compositor asks for 60 a second, of which --fps 20 draws no more than 20 (a tenth over for the
// clock's grain, and the frame a late one may catch up).
TEST_F(WaylandWallpaperRender, DrawsNothingWhileTheCompositorAsksForNoFramesAndNoMoreThanTheCap) {
    constexpr double kCap = 20.0;
    const std::string log = directory_ / "protocol.log";
    Environment environment = sway_.ForPrograms();
    environment.emplace_back("WAYLAND_DEBUG", "client");
    const auto player = StartLogged(
        LUMORAPLAY_BINARY, {"wallpaper", document_, "--silent", "--verbose", "--fps", std::to_string(kCap)}, environment, log);
    ASSERT_TRUE(WaitForScene("HEADLESS-1"));
    const auto drawsOn = [&] {
        const std::size_t before = FramesShown(log);
        return PollUntilTrue([&] { return FramesShown(log) > before; });
    };
    EXPECT_TRUE(drawsOn()) << "the player does not draw while shown";

    const auto first = LastDrawnFrames(log);
    const auto later = PollUntil([&] { return LastDrawnFrames(log); },
                                 [&](const DrawnFrames& now) { return now.seconds >= first.seconds + 3.0; });
    ASSERT_TRUE(later) << "the count stopped at " << later.last.frames;
    const double frames = static_cast<double>(later.last.frames - first.frames);
    const double seconds = later.last.seconds - first.seconds;
    RecordProperty("frames_per_second", std::to_string(frames / seconds));
    EXPECT_LE(frames, kCap * seconds * 1.1 + 1.0) << frames << " frames in " << seconds << " s";

    auto window = OrdinaryWindow();
    ASSERT_TRUE(PollUntilTrue([&] { return sway_.Message({"[title=\"TessaraManager\"] fullscreen enable"}).status == 0; },
                              {.interval = 200ms}))
        << "the full-screen window did not come";
    ASSERT_TRUE(WaitForScreen("HEADLESS-1", [](const ScreenImage& image) { return !ShowsQuadrants(image); }));
    // Nothing must happen: the frames a last request may still bring, then two seconds of none.
    std::this_thread::sleep_for(300ms);
    const std::size_t covered = FramesShown(log);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(FramesShown(log), covered) << "frames drawn under a full-screen window";
    window.reset();
    EXPECT_TRUE(WaitForScene("HEADLESS-1"));
    EXPECT_TRUE(drawsOn()) << "the player did not draw again once shown";
}

// A window full screen on one of two outputs pauses that output's wallpaper alone, as the
// compositor's foreign-toplevel state tells it, and lets go when it leaves full screen.
TEST_F(WaylandWallpaperRender, AFullScreenWindowPausesItsOutputOnly) {
    ASSERT_EQ(sway_.CreateOutput(), "HEADLESS-2");
    const std::string log = directory_ / "wallpaper.log";
    const auto player = StartLogged(LUMORAPLAY_BINARY, {"wallpaper", document_, "--silent", "--verbose"}, sway_.ForPrograms(), log);
    ASSERT_TRUE(WaitForScene("HEADLESS-1"));
    ASSERT_TRUE(WaitForScene("HEADLESS-2"));
    const auto says = [&](const std::string& line) { return PollUntilTrue([&] { return LogText(log).find(line + "\n") != std::string::npos; }); };

    auto window = OrdinaryWindow();
    const auto fullScreen = [&](const char* how) {
        return PollUntilTrue([&] { return sway_.Message({std::string("[title=\"TessaraManager\"] fullscreen ") + how}).status == 0; },
                             {.interval = 200ms});
    };
    ASSERT_TRUE(fullScreen("enable")) << "the full-screen window did not come";
    EXPECT_TRUE(says("lumoraplay: output HEADLESS-1: paused: a window is full screen on HEADLESS-1")) << LogText(log);
    EXPECT_EQ(LogText(log).find("output HEADLESS-2: paused"), std::string::npos) << LogText(log);
    const DrawnFrames covered = LastDrawnFrames(log);
    EXPECT_TRUE(PollUntilTrue([&] { return LastDrawnFrames(log).frames > covered.frames; })) << "HEADLESS-2 stood still too";

    ASSERT_TRUE(fullScreen("disable"));
    EXPECT_TRUE(says("lumoraplay: output HEADLESS-1: playing")) << LogText(log);
}

TEST_F(WaylandWallpaperRender, EndsWithOneLineWhenTheCompositorGoesAway) {
    const auto player = Start({});
    ASSERT_TRUE(WaitForScene("HEADLESS-1"));
    sway_.Kill();
    const ProgramResult ended = player->Wait(15s);
    EXPECT_FALSE(ended.timedOut) << "the player hung after its compositor went away";
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.ErrorLines(), std::vector<std::string>{"lumoraplay: the Wayland compositor went away"});
}

// Elsewhere the line names the other ways; on GNOME it points to the Shell extension too.
TEST(WaylandWallpaperRefusal, ACompositorWithoutLayerShellGetsOneLineSayingWhatToDo) {
    WaylandCompositor weston(WaylandCompositor::Kind::Weston);
    ASSERT_TRUE(weston.Ready()) << "weston must be installed (./test installs it): " << weston.Error();
    TemporaryDirectory directory;
    std::string error;
    const std::string document = directory / "scene.scene";
    ASSERT_TRUE(platform::WriteWholeFile(document, PictureDocumentBytes({{.fadeIn = 0}}), error));
    const struct {
        const char* desktop;
        std::vector<std::string> said;
        const char* unsaid;
    } cases[] = {
            {"", {"does not offer the layer-shell protocol", "X11 session", "lumoraplay render"}, "Shell extension"},
            {"ubuntu:GNOME", {"does not offer the layer-shell protocol", "gnome-extensions enable lumoraplay@lumoraplay.org"}, nullptr},
    };
    for (const auto& c : cases) {
        Environment environment = weston.ForPrograms();
        environment.emplace_back("XDG_CURRENT_DESKTOP", c.desktop);
        const ProgramResult refused = RunProgram(LUMORAPLAY_BINARY, {"wallpaper", document, "--silent"}, environment, 30s);
        EXPECT_EQ(refused.status, 1) << c.desktop;
        ASSERT_EQ(refused.ErrorLines().size(), 1u) << refused.err;
        for (const std::string& said : c.said) EXPECT_NE(refused.err.find(said), std::string::npos) << said << " in: " << refused.err;
        if (c.unsaid != nullptr) EXPECT_EQ(refused.err.find(c.unsaid), std::string::npos) << refused.err;
    }
}

}  // namespace
