// The GNOME Shell extension in a real, headless GNOME Shell (started once for the suite): it
// loads, and the desktop shows the configured scene (sampled against our own render of it) and
// moves, and the second monitor its own; a normal window stays above it; a full-screen window
// hides its monitor's scene, the locked session every scene (and then the renderer stops
// drawing, but runs on); killing the renderer shows
// the stock background (a plain magenta here) at once, and the renderer comes back; disabling
// leaves no process and no actor. Bad input: a renderer that ends at once each time backs off
// with one line a failure, a missing one says so, a config with errors reaches the shell's log
// with its place, and a release the extension was not made for is refused with the reason.
//
// The renderer is `lumoraplay` on the shell's PATH: a link in a folder of the test's, to the
// player under test or to what a case puts there instead. The first monitor's scene alternates
// every second between the four-quadrant picture and one yellow picture; the second one's is
// green.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/gnome_shell.h"
#include "support/program_run.h"
#include "support/render_command_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr const char* kUuid = "lumoraplay@lumoraplay.org";
constexpr const char* kOtherRelease = "lumoraplay-other-release@lumoraplay.org";
constexpr const char* kAppId = "org.lumoraplay.Background";
constexpr const char* kConfig = ".config/lumoraplay/config.toml";  // in the shell's HOME
constexpr std::uint32_t kStock = 0xFF00FFu;
constexpr std::uint32_t kYellow = 0xFFFF00u;
constexpr std::uint32_t kGreen = 0x00FF00u;
constexpr std::uint32_t kCyan = 0x00FFFFu;  // the normal window's

struct Point {
    int x = 0;
    int y = 0;
};

// The quadrants' middles, below the top bar and the notices under it.
constexpr Point kSamples[] = {{GnomeShell::kWidth / 4, GnomeShell::kHeight * 3 / 8},
                              {GnomeShell::kWidth * 3 / 4, GnomeShell::kHeight * 3 / 8},
                              {GnomeShell::kWidth / 4, GnomeShell::kHeight * 3 / 4},
                              {GnomeShell::kWidth * 3 / 4, GnomeShell::kHeight * 3 / 4}};

// The second monitor's middle.
constexpr Point kSecondMonitor{GnomeShell::kWidth * 3 / 2, GnomeShell::kHeight / 2};

Rgb ColourAt(const ScreenImage& image, Point at) { return MeanColour(image.rgba, image.width, at.x, at.y); }

bool AllNear(const ScreenImage& image, std::uint32_t colour) {
    if (image.Empty()) return false;
    return std::all_of(std::begin(kSamples), std::end(kSamples), [&](Point at) { return Near(ColourAt(image, at), colour); });
}

std::string Described(const ScreenImage& image) {
    if (image.Empty()) return "no screenshot";
    std::string text;
    for (const Point at : kSamples) {
        const Rgb c = ColourAt(image, at);
        text += " (" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
    }
    return text;
}

// How often `text` occurs in `log`.
int CountOf(const std::string& log, const std::string& text) {
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++count;
    return count;
}

// The processor time `pid` used over a second, in clock ticks.
long TicksInASecond(pid_t pid) {
    const auto ticks = [pid] {
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::vector<std::string> values((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
        // utime and stime, the 14th and 15th fields, the 12th and 13th after the name.
        return values.size() > 12 ? std::stol(values[11]) + std::stol(values[12]) : 0L;
    };
    const long before = ticks();
    std::this_thread::sleep_for(1s);
    return ticks() - before;
}

// A JavaScript expression over the renderer's windows (`ours`, an array of Meta.Window) and the
// clones the extension made (`clones`).
std::string OverRenderer(const std::string& expression) {
    return std::string("(() => { const ours = global.get_window_actors().map(a => a.meta_window)"
                       ".filter(w => w.get_wm_class() === '") + kAppId + "');"
           " const all = a => [a, ...a.get_children().flatMap(all)];"
           " const clones = all(global.stage).filter(a => a.name === 'lumoraplay-background');"
           " return " + expression + "; })()";
}

class DesktopGnomeShell : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files_ = new TemporaryDirectory();
        std::filesystem::create_directory(files_->Path() / "programs");
        WriteScenes();
        WriteOtherRelease();
        GnomeShell::Setup setup;
        setup.extensions = {LUMORAPLAY_GNOME_EXTENSION, files_->Path() / kOtherRelease};
        setup.enabled = {kUuid};
        setup.programsFolder = (files_->Path() / "programs").string();
        // A plain stock background, and extensions loaded whatever release they claim.
        setup.settings = "disable-extension-version-validation=true\n"
                         "[org/gnome/desktop/background]\npicture-uri=''\npicture-uri-dark=''\n"
                         "primary-color='#ff00ff'\ncolor-shading-type='solid'\npicture-options='none'\n";
        setup.homeFiles = {{kConfig, GoodConfig()}};
        UseRenderer(LUMORAPLAY_BINARY);
        shell_ = new GnomeShell(setup);
    }

    static void TearDownTestSuite() {
        delete shell_;
        delete files_;
        shell_ = nullptr;
        files_ = nullptr;
    }

    // Each case starts with the real renderer showing the scene, and a fresh back-off.
    void SetUp() override {
        ASSERT_TRUE(shell_->Ready()) << "gnome-shell, gnome-screenshot and busctl must be installed (./test installs them): "
                                     << shell_->Error();
        UseRenderer(LUMORAPLAY_BINARY);
        WriteConfig(GoodConfig());
        // The renderer of the start, or of the case before, may still be coming up.
        if (PollUntilTrue([] { return RendererPid() > 0; }, {.deadline = 10s}) && shell_->ExtensionState(kUuid) == 1) return;
        shell_->DisableExtension(kUuid);
        ASSERT_TRUE(shell_->EnableExtension(kUuid));
        ASSERT_TRUE(PollUntilTrue([] { return RendererPid() > 0; })) << shell_->Log();
    }

    // The scene: the quadrants and yellow, a second each, and our own render of the quadrants.
    static void WriteScenes() {
        const SlideSetup quadrants{.fadeIn = 0, .fadeOut = 0, .showTime = 1};
        SlideSetup yellow = quadrants;
        yellow.colour = kYellow;
        const std::vector<std::uint8_t> scene = PictureDocumentBytes({quadrants, yellow});
        std::string error;
        ASSERT_TRUE(platform::WriteWholeFile(files_->Path() / "moving.scene", scene, error)) << error;
        for (const auto& [name, colour] : {std::pair{"green.scene", kGreen}, {"cyan.scene", kCyan}}) {
            ASSERT_TRUE(platform::WriteWholeFile(files_->Path() / name, PictureDocumentBytes({{.fadeIn = 0, .colour = colour}}), error)) << error;
        }
        const auto frames = RenderDocument(scene, {.width = GnomeShell::kWidth, .height = GnomeShell::kHeight, .at = 0.5});
        ASSERT_EQ(frames.size(), 1u);
        for (const Point at : kSamples) {
            const Rgb c = MeanColour(frames[0].pixels, GnomeShell::kWidth, at.x, at.y);
            rendered_.push_back(static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b));
        }
    }

    // A copy of the extension that claims only a release that is not this one.
    static void WriteOtherRelease() {
        const std::filesystem::path folder = files_->Path() / kOtherRelease;
        std::filesystem::create_directory(folder);
        std::filesystem::copy_file(std::filesystem::path(LUMORAPLAY_GNOME_EXTENSION) / "extension.js", folder / "extension.js");
        std::ofstream(folder / "metadata.json") << "{\"uuid\": \"" << kOtherRelease
                                                << "\", \"name\": \"other release\", \"description\": \"the extension for another release\", \"shell-version\": [\"42\"]}\n";
    }

    static std::string GoodConfig() {
        return "silent = true\n[output.\"" + std::string(GnomeShell::kMonitors[0]) + "\"]\nscene = \"" +
               (files_->Path() / "moving.scene").string() + "\"\n[output.\"" + GnomeShell::kMonitors[1] + "\"]\nscene = \"" +
               (files_->Path() / "green.scene").string() + "\"\n";
    }

    // The config where the daemon looks for it, written as an editor that replaces the file does.
    static void WriteConfig(const std::string& text) {
        if (shell_ == nullptr) return;
        const std::filesystem::path config = shell_->Home() / kConfig;
        std::ofstream(config.string() + ".new") << text;
        std::filesystem::rename(config.string() + ".new", config);
    }

    // `lumoraplay` on the shell's PATH is `target` from now on.
    static void UseRenderer(const std::filesystem::path& target) {
        const std::filesystem::path link = files_->Path() / "programs/lumoraplay";
        std::filesystem::remove(link);
        if (!target.empty()) std::filesystem::create_symlink(target, link);
    }

    // The renderer's process once its windows show; 0 until then.
    static pid_t RendererPid() {
        const std::vector<pid_t> renderers = shell_->Processes("daemon --gnome-shell");
        if (renderers.size() != 1 || shell_->Eval(OverRenderer("ours.length")) != std::to_string(std::size(GnomeShell::kMonitors))) return 0;
        return renderers[0];
    }

    static bool ShowsTheScene(const ScreenImage& image) {
        if (image.Empty()) return false;
        for (std::size_t i = 0; i < rendered_.size(); ++i) {
            if (!Near(ColourAt(image, kSamples[i]), rendered_[i])) return false;
        }
        return true;
    }

    static Sighting<ScreenImage> WaitForScreen(bool (*holds)(const ScreenImage&), std::chrono::milliseconds deadline = 30s) {
        return PollUntil([] { return shell_->Screenshot(); }, holds, {.deadline = deadline, .interval = 50ms});
    }

    static GnomeShell* shell_;
    static TemporaryDirectory* files_;
    static std::vector<std::uint32_t> rendered_;
};

GnomeShell* DesktopGnomeShell::shell_ = nullptr;
TemporaryDirectory* DesktopGnomeShell::files_ = nullptr;
std::vector<std::uint32_t> DesktopGnomeShell::rendered_;

TEST_F(DesktopGnomeShell, ShowsTheConfiguredScenesMovingOutOfEveryWindowList) {
    EXPECT_EQ(shell_->ExtensionState(kUuid), 1) << shell_->ExtensionError(kUuid);
    const auto scene = WaitForScreen([](const ScreenImage& image) { return ShowsTheScene(image) && Near(ColourAt(image, kSecondMonitor), kGreen); });
    EXPECT_TRUE(scene) << "showed" << Described(scene.last) << "; the second monitor " << ColourAt(scene.last, kSecondMonitor).g << "\n"
                       << shell_->Log();
    const auto moved = WaitForScreen([](const ScreenImage& image) { return AllNear(image, kYellow); });
    EXPECT_TRUE(moved) << "showed" << Described(moved.last);
    // The windows themselves are hidden, on every workspace, and in no window list or switcher.
    EXPECT_EQ(shell_->Eval(OverRenderer("JSON.stringify(ours.map(w => [w.get_title(), w.get_compositor_private().visible, "
                                        "w.skip_taskbar, w.is_on_all_workspaces(), global.display.get_tab_list(0, null).includes(w)])"
                                        ".sort())")),
              R"("[[\"Meta-0\",false,true,true,false],[\"Meta-1\",false,true,true,false]]")");
    // Its controls work as elsewhere.
    const ProgramResult status = RunProgram(LUMORAPLAY_BINARY, {"ctl", "status", "--json"}, shell_->ForPrograms(), 30s);
    for (const char* monitor : GnomeShell::kMonitors) EXPECT_NE(status.out.find(monitor), std::string::npos) << status.out << status.err;
}

// How long a player's window may take to show in the shell: on two busy cores, with the shell
// and the renderer drawing in software beside it, its first frame has taken over half a minute.
constexpr auto kClientWindowWait = 90s;

TEST_F(DesktopGnomeShell, ANormalWindowStaysAboveAndAFullScreenOneHidesTheScene) {
    RunningProgram window(LUMORAPLAY_BINARY, {"play", (files_->Path() / "cyan.scene").string(), "--window", "200x150", "--silent"},
                          shell_->ForPrograms());
    // Where the window manager put it, and what the screen shows there and around it.
    struct Look {
        Point middle;
        ScreenImage screen;
    };
    const auto look = [] {
        Look seen;
        const nlohmann::json at = nlohmann::json::parse(shell_->Eval(OverRenderer(
                "(r => r ? [r.x, r.y, r.width, r.height] : null)(global.get_window_actors()"
                ".map(a => a.meta_window).find(w => !ours.includes(w) && w.get_compositor_private().visible)?.get_frame_rect())"))
                .value_or("null"), nullptr, false);
        if (!at.is_array()) return seen;
        seen.middle = {at[0].get<int>() + at[2].get<int>() / 2, at[1].get<int>() + at[3].get<int>() / 2};
        seen.screen = shell_->Screenshot();
        return seen;
    };
    // The window's middle is its own; the bottom right quadrant's, outside it, the scene's.
    const auto above = PollUntil(look, [](const Look& seen) {
        if (seen.screen.Empty()) return false;
        const Rgb scene = ColourAt(seen.screen, kSamples[3]);
        return Near(ColourAt(seen.screen, seen.middle), kCyan) && (Near(scene, rendered_[3]) || Near(scene, kYellow));
    }, {.deadline = kClientWindowWait, .interval = 50ms});
    EXPECT_TRUE(above) << "the window's middle (" << above.last.middle.x << "," << above.last.middle.y << ") and the samples showed "
                       << Described(above.last.screen);
    window.Signal(SIGTERM);
    window.Wait(10s);

    // Which monitors show their clones: the full-screen window's (the first) hides its own only.
    const std::string clonesShown = OverRenderer("JSON.stringify([0, 1].map(m => clones.filter(c => c.get_parent().monitor === m)"
                                                 ".every(c => c.visible)))");
    EXPECT_EQ(shell_->Eval(clonesShown), R"("[true,true]")");
    const pid_t renderer = RendererPid();
    RunningProgram fullScreen(LUMORAPLAY_BINARY, {"play", (files_->Path() / "cyan.scene").string(), "--fullscreen", "--silent"},
                              shell_->ForPrograms());
    EXPECT_TRUE(PollUntilTrue([&] { return shell_->Eval(clonesShown) == R"("[false,true]")"; }, {.deadline = kClientWindowWait}))
        << shell_->Eval(clonesShown).value_or("");
    fullScreen.Signal(SIGTERM);
    fullScreen.Wait(10s);
    EXPECT_TRUE(PollUntilTrue([&] { return shell_->Eval(clonesShown) == R"("[true,true]")"; })) << "the scene does not come back";
}

// The lock screen's session mode, as the shell's screen shield enters it (it will not lock for real
// without a display manager): the scene is hidden and the renderer stops, but keeps running.
TEST_F(DesktopGnomeShell, ALockedSessionHidesTheSceneAndKeepsTheRenderer) {
    const pid_t renderer = RendererPid();
    ASSERT_GT(renderer, 0);
    const std::string clonesShown = OverRenderer("clones.filter(c => c.visible).length === clones.length ? 'all' : "
                                                 "clones.some(c => c.visible) ? 'some' : 'none'");
    ASSERT_EQ(shell_->Eval("imports.ui.main.sessionMode.pushMode('unlock-dialog'); imports.ui.main.sessionMode.isLocked"), "true");
    EXPECT_TRUE(PollUntilTrue([&] { return shell_->Eval(clonesShown) == "\"none\""; })) << "the scene stays shown while locked";
    EXPECT_TRUE(PollUntilTrue([&] { return TicksInASecond(renderer) <= 1; }, {.deadline = 10s})) << "the renderer draws on";
    ASSERT_EQ(shell_->Eval("imports.ui.main.sessionMode.popMode('unlock-dialog'); imports.ui.main.sessionMode.isLocked"), "false");
    EXPECT_TRUE(PollUntilTrue([&] { return shell_->Eval(clonesShown) == "\"all\""; })) << "the scene does not come back";
    EXPECT_EQ(RendererPid(), renderer);
}

TEST_F(DesktopGnomeShell, AKilledRendererShowsTheStockBackgroundAndComesBack) {
    ASSERT_TRUE(WaitForScreen(ShowsTheScene));
    const pid_t killed = RendererPid();
    ASSERT_GT(killed, 0);
    ASSERT_EQ(kill(killed, SIGKILL), 0);
    // Before the restart, a second later.
    const auto stock = WaitForScreen([](const ScreenImage& image) { return AllNear(image, kStock); }, 1s);
    EXPECT_TRUE(stock) << "showed" << Described(stock.last);
    EXPECT_TRUE(PollUntilTrue([&] { return RendererPid() > 0 && RendererPid() != killed; })) << shell_->Log().substr(0, 20000);
    EXPECT_TRUE(WaitForScreen(ShowsTheScene));
    EXPECT_EQ(CountOf(shell_->Log(), "the renderer was ended by signal 9; starting it again in 1 s"), 1) << shell_->Log();
}

TEST_F(DesktopGnomeShell, DisablingLeavesNoProcessAndNoActor) {
    ASSERT_GT(RendererPid(), 0);
    ASSERT_TRUE(shell_->DisableExtension(kUuid));
    EXPECT_TRUE(PollUntilTrue([&] { return shell_->Processes("daemon --gnome-shell").empty(); }, {.deadline = 10s}))
            << "the renderer runs on";
    EXPECT_EQ(shell_->Eval(OverRenderer("clones.length")), "0");
    EXPECT_TRUE(WaitForScreen([](const ScreenImage& image) { return AllNear(image, kStock); }, 5s));
}

// A renderer that ends at once every time is started again after 1 s, 2 s, 4 s ... with one line
// each; one that is missing is said to be; meanwhile the stock background stays.
TEST_F(DesktopGnomeShell, AFailingRendererBacksOffWithOneLineEachTime) {
    const std::filesystem::path failing = files_->Path() / "failing";
    std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(failing, std::filesystem::perms::owner_all);
    UseRenderer(failing);
    const std::string before = shell_->Log();
    const pid_t renderer = RendererPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(kill(renderer, SIGTERM), 0);
    const auto logged = [&](const std::string& text) {
        return PollUntilTrue([&] { return CountOf(shell_->Log(), text) > CountOf(before, text); }, {.deadline = 20s});
    };
    EXPECT_TRUE(logged("starting it again in 1 s"));
    EXPECT_TRUE(logged("the renderer exited with status 3; starting it again in 2 s"));
    UseRenderer("");
    EXPECT_TRUE(logged("cannot start the renderer lumoraplay")) << shell_->Log();
    EXPECT_TRUE(AllNear(shell_->Screenshot(), kStock));
    const std::string log = shell_->Log().substr(before.size());
    EXPECT_EQ(CountOf(log, "starting it again in 2 s"), 1) << log;
    EXPECT_EQ(CountOf(log, "starting it again in 4 s"), 1) << log;
}

TEST_F(DesktopGnomeShell, AConfigWithErrorsReachesTheShellsLogWithItsPlace) {
    WriteConfig("silent = true\n[output.\"Meta-0\"]\nplaylist = \"nite\"\n[playlist.night]\nitems = []\n");
    const auto said = PollUntil([] { return shell_->Log(); }, [](const std::string& log) {
        return log.find("config.toml:3:") != std::string::npos && log.find("did you mean \"night\"") != std::string::npos;
    });
    EXPECT_TRUE(said) << said.last;
}

TEST_F(DesktopGnomeShell, RefusesAReleaseItWasNotMadeFor) {
    shell_->EnableExtension(kOtherRelease);
    EXPECT_TRUE(PollUntilTrue([] { return shell_->ExtensionState(kOtherRelease) == 3; }, {.deadline = 10s}));
    EXPECT_NE(shell_->ExtensionError(kOtherRelease).find("is not a release this extension was made for (42)"), std::string::npos)
            << shell_->ExtensionError(kOtherRelease);
}

}  // namespace
