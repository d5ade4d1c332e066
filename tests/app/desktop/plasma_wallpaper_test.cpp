// The Plasma wallpaper plugin on a real KWin and plasmashell (tests/support/plasma_desktop.h),
// started once for the suite: chosen as the desktop's wallpaper it shows the scene as `lumoraplay
// render` draws it, with its frames advancing; a widget on the desktop stays above it; a renderer
// killed leaves plasmashell running and the last frame on show, and comes back; a renderer whose
// ring header is corrupt is refused without harm to plasmashell.

#include <fcntl.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>

#include "os/frame_share/frame_ring.h"
#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/plasma_desktop.h"
#include "support/render_command_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The plugin's id, used in three ways: as the desktop's wallpaperPlugin, as the name of its
// configuration group, and as the path looked for in plasmashell's log.
constexpr const char* kPlugin = "org.lumoraplay.wallpaper";
// The scene is rendered at this same size for reference, so a sample point means the same spot in
// the render and in a screenshot.
constexpr int kWidth = PlasmaDesktop::kWidth;
constexpr int kHeight = PlasmaDesktop::kHeight;

// Points of each quadrant of the picture away from the panel (the bottom 50 rows), the middle (the
// error text) and where the widget goes.
constexpr int kSampleX[2] = {kWidth / 8, kWidth * 7 / 8};
constexpr int kSampleY[2] = {kHeight / 8, kHeight * 5 / 8};
// Where the widget is put, in the red quadrant.
constexpr int kWidgetX = 120;
constexpr int kWidgetY = 60;
// The widget covers x from 120 to 240 and y from 60 to 180, so its centre is at (180, 120).
constexpr int kWidgetSide = 120;

// A point and the mean colour around it in the reference render. SetUpTestSuite fills these once
// and ShowsScene compares each screenshot with them.
struct Sample {
    int x;
    int y;
    Rgb colour;
};

// Has to be checked before pixels are read: the readers index with kWidth and kHeight, which would
// go wrong on an empty screenshot or one of another size.
bool Whole(const ScreenImage& image) { return image.width == kWidth && image.height == kHeight; }

// The newest frame the renderer `pid` has published, read from its ring as the item maps it; 0
// when it has no ring (yet).
std::uint64_t NewestFrameOf(pid_t pid) {
    // With an error code the listing of a process that has gone comes out empty instead of
    // throwing, and the function then returns 0.
    std::error_code ignored;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(fds, ignored)) {
        if (fs::read_symlink(entry.path(), ignored).string().find("lumoraplay-frame-ring") == std::string::npos) continue;
        std::string error;
        // Opening the entry under /proc gives this process its own read-only descriptor for the
        // renderer's ring, without the renderer's help. O_CLOEXEC keeps it out of programs the
        // tests start. The ring is mapped anew at each call, so a restarted renderer is never read
        // through an old mapping.
        const auto ring = os::frame_share::MappedRing::Map(os::frame_share::FileDescriptor(open(entry.path().c_str(), O_RDONLY | O_CLOEXEC)), error);
        // A ring that cannot be mapped counts like none at all; callers take 0 as no frame yet.
        if (!ring) return 0;
        const auto newest = ring->Newest();
        return newest ? newest->number : 0;
    }
    return 0;
}

bool FramesAdvance(pid_t pid) {
    std::uint64_t first = 0;
    if (!PollUntilTrue([&] { return (first = NewestFrameOf(pid)) > 0; })) return false;
    // At least three newer frames are needed: from frame 10 the number has to reach 13. One late
    // frame is thus not taken for a running renderer.
    return PollUntilTrue([&] { return NewestFrameOf(pid) > first + 2; });
}

// The desktop is shared by the whole suite, so what one test changes the next one meets. Each test
// that alters it puts it back at its end: the widget is removed, the real renderer is set again,
// the scene is chosen again.
class DesktopPlasmaWallpaper : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
#if !defined(LUMORAPLAY_PLASMA)
        skipReason_ = "the Plasma wallpaper is not built (LUMORAPLAY_PLASMA=OFF)";
#elif defined(LUMORAPLAY_SANITIZED)
        skipReason_ = "plasmashell cannot load the sanitized build's QML module";
#else
        // The set-up only notes why it cannot go on; SetUp turns the note into a skip for each
        // test. With a reason set, desktop_ stays null.
        if (!fs::exists("/usr/bin/plasmashell") || !fs::exists("/usr/bin/kwin_wayland")) {
            skipReason_ = "KWin and plasmashell are not installed (./test installs them)";
            return;
        }
        directory_ = std::make_unique<TemporaryDirectory>();
        document_ = (directory_->Path() / "quadrants.scene").string();
        std::string error;
        const std::vector<std::uint8_t> document = PictureDocumentBytes({{.fadeIn = 0}});
        ASSERT_TRUE(platform::WriteWholeFile(document_, document, error)) << error;
        const auto frames = RenderDocument(document, {.width = kWidth, .height = kHeight, .at = 2.0});
        ASSERT_EQ(frames.size(), 1u);
        // Taken from the rendered frame, not from fixed colours, so the suite asks whether the
        // desktop matches `lumoraplay render`.
        for (const int y : kSampleY) {
            for (const int x : kSampleX) reference_.push_back({x, y, MeanColour(frames[0].pixels, kWidth, x, y)});
        }
        desktop_ = std::make_unique<PlasmaDesktop>(PlasmaTools{.package = LUMORAPLAY_PLASMA_PACKAGE,
                                                               .qmlModules = LUMORAPLAY_QML_MODULES,
                                                               .screenshot = LUMORAPLAY_KWIN_SCREENSHOT,
                                                               .renderer = LUMORAPLAY_BINARY,
                                                               .wrongRing = "magic"});
        ASSERT_TRUE(desktop_->Ready()) << desktop_->Error();
        // Plasma's writeConfig writes into the current group, so the group is chosen first, and
        // reloadConfig then makes the running wallpaper take the values. The plugin is printed
        // last so that Evaluate's answer shows whether the choice was accepted. At 5 frames a
        // second, the 1.5 s waits further down span about seven frames.
        const std::string chosen = desktop_->Evaluate(
            "var d = desktops()[0]; d.wallpaperPlugin = '" + std::string(kPlugin) + "';"
            "d.currentConfigGroup = ['Wallpaper', '" + kPlugin + "', 'General'];"
            "d.writeConfig('Scene', '" + document_ + "'); d.writeConfig('Fps', 5); d.writeConfig('Mute', true);"
            "d.reloadConfig(); print(d.wallpaperPlugin);");
        ASSERT_EQ(chosen, kPlugin) << desktop_->ShellLog();
#endif
    }
    static void TearDownTestSuite() {
        // The desktop goes before the directory, because its renderer plays the scene that lies
        // there.
        desktop_.reset();
        directory_.reset();
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_TRUE(desktop_ && desktop_->Ready());
    }

    // The one renderer plasmashell runs, once there is one.
    static pid_t Renderer() {
        // Waits for exactly one, since there may be none for a while between a renderer's end and
        // its restart. Gives -1 when the wait runs out.
        const auto found = PollUntil([] { return desktop_->Renderers(); }, [](const std::vector<pid_t>& pids) { return pids.size() == 1; });
        return found ? found.last.front() : -1;
    }

    // Screenshots until the picture shows the scene as rendered at every sample, or the last one.
    static Sighting<ScreenImage> WaitForScene() {
        return PollUntil([] { return desktop_->Screenshot(); }, [](const ScreenImage& image) { return Whole(image) && ShowsScene(image); },
                         {.deadline = 60s, .interval = 500ms});
    }

    // Expects a Whole image. Each channel may differ by up to 23 from the reference, so 200
    // accepts 177 to 223; this leaves room for small differences in how the desktop shows the
    // frame.
    static bool ShowsScene(const ScreenImage& image) {
        return std::all_of(reference_.begin(), reference_.end(), [&](const Sample& sample) {
            const Rgb seen = MeanColour(image.rgba, kWidth, sample.x, sample.y);
            return std::abs(seen.r - sample.colour.r) < 24 && std::abs(seen.g - sample.colour.g) < 24 && std::abs(seen.b - sample.colour.b) < 24;
        });
    }

    static inline std::string skipReason_;
    static inline std::unique_ptr<TemporaryDirectory> directory_;
    static inline std::unique_ptr<PlasmaDesktop> desktop_;
    static inline std::string document_;
    static inline std::vector<Sample> reference_;
};

TEST_F(DesktopPlasmaWallpaper, IsTheDesktopsWallpaperAndShowsTheSceneAsRenderedWithFramesAdvancing) {
    EXPECT_EQ(desktop_->Evaluate("print(desktops()[0].wallpaperPlugin)"), kPlugin);
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0) << desktop_->ShellLog();
    EXPECT_TRUE(WaitForScene()) << desktop_->ShellLog();
    EXPECT_TRUE(FramesAdvance(renderer));
    const std::string log = desktop_->ShellLog();
    // Errors in QML are logged with the path of their file, so the package's path must not appear
    // in plasmashell's log.
    EXPECT_EQ(log.find(std::string("wallpapers/") + kPlugin), std::string::npos) << "the package's QML reports errors: " << log;
}

TEST_F(DesktopPlasmaWallpaper, AWidgetOnTheDesktopStaysAboveIt) {
    ASSERT_TRUE(WaitForScene());
    const std::string added = desktop_->Evaluate("var w = desktops()[0].addWidget('org.kde.plasma.analogclock', " + std::to_string(kWidgetX) +
                                                 ", " + std::to_string(kWidgetY) + ", " + std::to_string(kWidgetSide) + ", " +
                                                 std::to_string(kWidgetSide) + "); print(w ? 'added' : 'none')");
    ASSERT_EQ(added, "added");
    const int centreX = kWidgetX + kWidgetSide / 2;
    const int centreY = kWidgetY + kWidgetSide / 2;
    const auto covered = PollUntil([] { return desktop_->Screenshot(); },
                                   [&](const ScreenImage& image) {
                                       // The scene is red here, so another mean colour around the
                                       // centre shows that the clock is drawn above the wallpaper.
                                       return Whole(image) && !Near(MeanColour(image.rgba, kWidth, centreX, centreY, 16), kQuadrantColours[0]);
                                   });
    EXPECT_TRUE(covered) << "the clock's face is not drawn over the red quadrant";
    if (covered) EXPECT_TRUE(ShowsScene(covered.last)) << "the wallpaper still shows around the widget";
    // The desktop is shared, and a clock left behind would cover part of the scene in later tests.
    desktop_->Evaluate("desktops()[0].widgets('org.kde.plasma.analogclock').forEach(function (w) { w.remove(); })");
}

TEST_F(DesktopPlasmaWallpaper, AKilledRendererLeavesTheLastFrameAndComesBack) {
    const pid_t renderer = Renderer();
    // Checked before the kill, because Renderer may give -1, and kill takes -1 to mean every
    // process it may signal.
    ASSERT_GT(renderer, 0);
    ASSERT_TRUE(WaitForScene());
    ASSERT_EQ(kill(renderer, SIGKILL), 0);
    const pid_t shell = desktop_->Shell();
    EXPECT_GT(shell, 0) << "plasmashell ended with its renderer";
    // Taken before the wait for the new renderer, so that it shows what is left on screen after
    // the old one died.
    const ScreenImage after = desktop_->Screenshot();
    EXPECT_TRUE(Whole(after) && ShowsScene(after)) << "the last frame stays";
    // The process id has to differ: the killed renderer may still be listed for a moment and must
    // not pass for its successor.
    const bool back = PollUntilTrue([&] {
        const std::vector<pid_t> now = desktop_->Renderers();
        return now.size() == 1 && now.front() != renderer;
    });
    ASSERT_TRUE(back) << desktop_->ShellLog();
    EXPECT_TRUE(FramesAdvance(Renderer()));
    // The same process id as before, so plasmashell was not ended and started again in between.
    EXPECT_EQ(desktop_->Shell(), shell);
}

TEST_F(DesktopPlasmaWallpaper, ARendererWithACorruptHeaderIsRefusedAndPlasmashellGoesOn) {
    const pid_t shell = desktop_->Shell();
    ASSERT_GT(shell, 0);
    ASSERT_TRUE(WaitForScene());
    // The renderer already running is not changed by this, so it is killed next to make
    // plasmashell start the wrong one.
    desktop_->PointRendererAt(LUMORAPLAY_WRONG_RENDERER);
    ASSERT_EQ(kill(Renderer(), SIGKILL), 0);
    const bool refused = PollUntilTrue([] { return desktop_->ShellLog().find("not a shared frame ring (wrong magic)") != std::string::npos; });
    EXPECT_TRUE(refused) << desktop_->ShellLog();
    EXPECT_EQ(desktop_->Shell(), shell);
    const ScreenImage shown = desktop_->Screenshot();
    EXPECT_TRUE(Whole(shown) && ShowsScene(shown)) << "the last good frame stays, with the reason in the middle";

    desktop_->PointRendererAt(LUMORAPLAY_BINARY);
    // Finding one renderer is not enough, as the wrong one may still be running; the exe link in
    // /proc tells which program the process is.
    const bool back = PollUntilTrue([] {
        const std::vector<pid_t> now = desktop_->Renderers();
        return now.size() == 1 && fs::read_symlink("/proc/" + std::to_string(now.front()) + "/exe").string() == LUMORAPLAY_BINARY;
    }, {.deadline = 90s});
    ASSERT_TRUE(back) << desktop_->ShellLog();
    EXPECT_TRUE(FramesAdvance(Renderer()));
}

TEST_F(DesktopPlasmaWallpaper, StandsStillWhileAFullScreenWindowCoversTheScreen) {
    const pid_t renderer = Renderer();
    ASSERT_GT(renderer, 0);
    // Frames have to be coming before the window opens, or a renderer that had already stopped
    // would pass the test.
    ASSERT_TRUE(FramesAdvance(renderer));
    // A full-screen player window of its own, on KWin through SDL's Wayland driver.
    Environment environment = desktop_->ForPrograms();
    environment.emplace_back("SDL_VIDEODRIVER", "wayland");
    auto window = std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, std::vector<std::string>{"--silent", "--fullscreen", "--fps", "5"},
                                                   environment);
    const bool still = PollUntilTrue([&] {
        const std::uint64_t before = NewestFrameOf(renderer);
        std::this_thread::sleep_for(1500ms);  // several frames at 5 fps
        // `before` must be above 0, since a ring that cannot be read gives 0 twice and would look
        // like standing still.
        return before > 0 && NewestFrameOf(renderer) == before;
    });
    EXPECT_TRUE(still) << "frames went on under a full-screen window";
    window.reset();
    EXPECT_TRUE(FramesAdvance(renderer)) << "frames did not come back once the window went";
}

TEST_F(DesktopPlasmaWallpaper, AMissingSceneShowsItsReasonInPlaceOfAFrame) {
    ASSERT_TRUE(WaitForScene());
    const std::string missing = (directory_->Path() / "missing.scene").string();
    // Writes only the scene and leaves the frame rate and mute from the suite's set-up as they
    // are, so choosing document_ again restores the first state.
    const auto choose = [](const std::string& scene) {
        desktop_->Evaluate("var d = desktops()[0]; d.currentConfigGroup = ['Wallpaper', '" + std::string(kPlugin) +
                           "', 'General']; d.writeConfig('Scene', '" + scene + "'); d.reloadConfig();");
    };
    choose(missing);
    // Black where the scene was, and the reason's white letters in the middle.
    const auto reason = PollUntil([] { return desktop_->Screenshot(); }, [](const ScreenImage& image) {
        if (!Whole(image)) return false;
        for (const int y : kSampleY) {
            for (const int x : kSampleX) {
                if (!Near(MeanColour(image.rgba, kWidth, x, y), 0x000000)) return false;
            }
        }
        // Counts bright pixels in the 60 rows around the middle by their first byte, red, of four.
        // More than 50 are taken for lettering; the corners were found black just above, so the
        // scene itself is no longer there to be counted.
        int white = 0;
        for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y) {
            for (int x = 0; x < kWidth; ++x) white += image.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4] > 200 ? 1 : 0;
        }
        return white > 50;
    });
    EXPECT_TRUE(reason) << desktop_->ShellLog();
    // The list has to be empty now and again after the wait: the first check shows that the failed
    // renderer ended, the second that no new one was started for it.
    EXPECT_TRUE(PollUntilTrue([] { return desktop_->Renderers().empty(); })) << "the renderer that failed stays";
    std::this_thread::sleep_for(1500ms);  // past the first restart's delay
    EXPECT_TRUE(desktop_->Renderers().empty()) << "a scene that cannot be played is not retried";
    // Puts the scene back for the tests that follow, and shows that the wallpaper recovers from
    // the error once it has a scene it can play.
    choose(document_);
    EXPECT_TRUE(WaitForScene());
}

TEST_F(DesktopPlasmaWallpaper, TheLayerShellWallpaperWarnsThatItCoversTheDesktop) {
    // The run is limited to three seconds and only what it wrote to standard error is judged, not
    // how it ended.
    const ProgramResult result = RunProgram(LUMORAPLAY_BINARY, {"wallpaper", "--silent", document_}, desktop_->ForPrograms(), 3s);
    EXPECT_NE(result.err.find("covers its icons and widgets"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Configure Desktop and Wallpaper"), std::string::npos) << result.err;
}

}  // namespace
