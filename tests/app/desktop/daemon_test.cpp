// `lumoraplay daemon` on real servers: on X11 (Xvfb and openbox, RandR monitors made by a test
// client) each monitor shows its own rule's scene and one added later the "*" rule; a config
// replaced by an editor or re-read on SIGHUP changes only the monitors whose rule changed, and a
// bad edit keeps the last good config; a playlist changes the picture at its interval (monitors
// showing the same document share its load), crossfading, and its music follows the document on
// show; a second daemon on the display is
// refused. On Wayland (headless sway, two outputs) each output shows its own scene and one added
// later the "*" rule. Every scene is one picture of one colour, so a region's colour says which
// plays.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"
#include "support/wayland_compositor.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kGreen = 0x00FF00u;
constexpr std::uint32_t kBlue = 0x0000FFu;
constexpr int kHalf = XServer::kScreenWidth / 2;

// The scene files of a test and the config that names them.
class DaemonFiles {
public:
    DaemonFiles() {
        for (const auto& [name, colour] : {std::pair{"red", kRed}, {"green", kGreen}, {"blue", kBlue}}) {
            std::string error;
            EXPECT_TRUE(platform::WriteWholeFile(Scene(name), PictureDocumentBytes({{.fadeIn = 0, .colour = colour}}), error)) << error;
        }
        std::filesystem::create_directory(directory_ / "config");
    }

    std::string Scene(const std::string& name) const { return directory_ / (name + ".scene"); }
    std::string Config() const { return directory_ / "config/config.toml"; }
    std::string Runtime() const { return directory_.Path(); }

    // Writes the config as an editor that replaces the file does: a new file renamed over it.
    void WriteConfig(const std::string& text) const {
        std::string error;
        const std::string written = directory_ / "config/.config.toml.new";
        ASSERT_TRUE(platform::WriteWholeFile(written, std::vector<std::uint8_t>(text.begin(), text.end()), error)) << error;
        std::filesystem::rename(written, Config());
    }

    std::vector<std::string> DaemonArguments() const { return {"daemon", "--config", Config()}; }

private:
    TemporaryDirectory directory_;
};

// Whether the picture's area shows `colour` at its centre.
bool Shows(const ScreenImage& image, const XGeometry& area, std::uint32_t colour) {
    if (image.width < area.x + area.width || image.height < area.y + area.height) return false;
    return Near(MeanColour(image.rgba, image.width, area.x + area.width / 2, area.y + area.height / 2), colour);
}

std::string ColourAt(const ScreenImage& image, const XGeometry& area) {
    if (image.width < area.x + area.width || image.height < area.y + area.height) return "no picture";
    const Rgb colour = MeanColour(image.rgba, image.width, area.x + area.width / 2, area.y + area.height / 2);
    std::ostringstream text;
    text << colour.r << "," << colour.g << "," << colour.b;
    return text.str();
}

struct Expected {
    XGeometry area;
    std::uint32_t colour;
};

class DaemonOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ready()) << "Xvfb and openbox must be installed: ./test installs them";
        ASSERT_TRUE(client_.Connected());
        ASSERT_TRUE(client_.SetMonitor("left", 0, 0, kHalf, XServer::kScreenHeight, true));
        ASSERT_TRUE(client_.SetMonitor("right", kHalf, 0, kHalf, XServer::kScreenHeight, false));
    }

    Environment ForDaemon() const {
        Environment environment = server_.ForPrograms();
        environment.push_back({"XDG_RUNTIME_DIR", files_.Runtime()});
        return environment;
    }

    std::unique_ptr<RunningProgram> StartDaemon(const std::vector<std::string>& options = {}) const {
        std::vector<std::string> arguments = files_.DaemonArguments();
        arguments.insert(arguments.end(), options.begin(), options.end());
        return std::make_unique<RunningProgram>(LUMORAPLAY_BINARY, arguments, ForDaemon());
    }

    // Whether the screen comes to show every expected colour; a failure says what it showed.
    ::testing::AssertionResult WaitForColours(const std::vector<Expected>& expected) const {
        const auto seen = PollUntil([&] { return server_.Screenshot("root"); }, [&](const ScreenImage& image) {
            return std::all_of(expected.begin(), expected.end(), [&](const Expected& e) { return Shows(image, e.area, e.colour); });
        });
        if (seen) return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure() << "the screen showed:";
        for (const Expected& e : expected) failure << " [" << e.area.x << "," << e.area.y << "] " << ColourAt(seen.last, e.area);
        return failure;
    }

    // The daemon's window whose left edge is at `x`; empty when there is none.
    std::string WindowAt(int x) const {
        std::istringstream ids(server_.Tool("xdotool", {"search", "--onlyvisible", "--name", "^TessaraManager$"}).out);
        for (std::string id; std::getline(ids, id);) {
            const auto geometry = server_.Geometry(id);
            if (geometry && geometry->x == x) return id;
        }
        return "";
    }

    static constexpr XGeometry kLeft{0, 0, kHalf, XServer::kScreenHeight};
    static constexpr XGeometry kRight{kHalf, 0, kHalf, XServer::kScreenHeight};

    XServer server_{true};
    XClient client_{server_.Display()};
    DaemonFiles files_;
};

TEST_F(DaemonOnX11, EachMonitorShowsItsOwnRuleAndOneAddedLaterTheAnyRule) {
    files_.WriteConfig("silent = true\n[output.left]\nscene = \"" + files_.Scene("red") + "\"\n[output.\"*\"]\nscene = \"" +
                       files_.Scene("green") + "\"\n");
    const auto daemon = StartDaemon();
    EXPECT_TRUE(WaitForColours({{kLeft, kRed}, {kRight, kGreen}}));
    ASSERT_TRUE(client_.SetMonitor("right", kHalf, 0, kHalf / 2, XServer::kScreenHeight, false));
    ASSERT_TRUE(client_.SetMonitor("late", kHalf + kHalf / 2, 0, kHalf / 2, XServer::kScreenHeight, false));
    EXPECT_TRUE(WaitForColours({{kLeft, kRed}, {{kHalf + kHalf / 2, 0, kHalf / 2, XServer::kScreenHeight}, kGreen}}));
    daemon->Signal(SIGTERM);
    const ProgramResult ended = daemon->Wait(10s);
    EXPECT_EQ(ended.status, 0) << ended.err;
}

// A monitor without a rule, or whose document does not read, shows nothing; the others play.
TEST_F(DaemonOnX11, AMonitorWithoutAPlayableRuleShowsNothing) {
    ASSERT_TRUE(client_.SetMonitor("right", kHalf, 0, kHalf / 2, XServer::kScreenHeight, false));
    ASSERT_TRUE(client_.SetMonitor("damaged", kHalf + kHalf / 2, 0, kHalf / 2, XServer::kScreenHeight, false));
    const std::string damaged = files_.Scene("damaged");
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(damaged, std::vector<std::uint8_t>(64, 0x5a), error)) << error;
    files_.WriteConfig("silent = true\n[output.left]\nscene = \"" + files_.Scene("blue") + "\"\n[output.damaged]\nscene = \"" +
                       damaged + "\"\n");
    const auto daemon = StartDaemon();
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}}));
    EXPECT_TRUE(WindowAt(kHalf).empty());
    EXPECT_TRUE(WindowAt(kHalf + kHalf / 2).empty());
    daemon->Signal(SIGTERM);
    const ProgramResult ended = daemon->Wait(10s);
    EXPECT_NE(ended.err.find("output right has no rule in the config and shows nothing"), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("monitor damaged stays without a background"), std::string::npos) << ended.err;
}

// An edit that replaces the file, and a playlist's folder re-read on SIGHUP, remake only the
// monitors whose rule changed; an edit with an error changes nothing and says where it is.
TEST_F(DaemonOnX11, ReloadsOnAReplacedFileAndOnHangupChangingOnlyWhatChanged) {
    TemporaryDirectory folder;
    std::filesystem::copy_file(files_.Scene("red"), folder / "a.scene");
    const std::string rules = "silent = true\n[playlist.folder]\nitems = [\"" + folder.Path().string() + "\"]\n[output.right]\nplaylist = \"folder\"\n";
    files_.WriteConfig(rules + "[output.left]\nscene = \"" + files_.Scene("green") + "\"\n");
    const auto daemon = StartDaemon();
    ASSERT_TRUE(WaitForColours({{kLeft, kGreen}, {kRight, kRed}}));
    const std::string rightWindow = WindowAt(kHalf);

    files_.WriteConfig(rules + "[output.left]\nscene = \"" + files_.Scene("blue") + "\"\n");
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}, {kRight, kRed}})) << "after the file was replaced";
    EXPECT_EQ(WindowAt(kHalf), rightWindow) << "the monitor whose rule stayed was remade";

    std::filesystem::remove(folder / "a.scene");
    std::filesystem::copy_file(files_.Scene("blue"), folder / "b.scene");
    daemon->Signal(SIGHUP);
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}, {kRight, kBlue}})) << "the folder was not read again";

    files_.WriteConfig(rules + "[output.left]\nscene = 7\n");
    daemon->Signal(SIGHUP);
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}, {kRight, kBlue}})) << "a bad edit changed what plays";
    daemon->Signal(SIGTERM);
    const ProgramResult ended = daemon->Wait(10s);
    EXPECT_NE(ended.err.find("config.toml:7:9: output.left.scene:"), std::string::npos) << ended.err;
    EXPECT_NE(ended.err.find("the last good config plays on"), std::string::npos) << ended.err;
}

TEST_F(DaemonOnX11, APlaylistChangesThePictureAtItsInterval) {
    files_.WriteConfig("silent = true\n[playlist.colours]\nitems = [\"" + files_.Scene("red") + "\", \"" + files_.Scene("missing") +
                       "\", \"" + files_.Scene("blue") + "\"]\ninterval = \"2s\"\ntransition = 0\n[output.\"*\"]\nplaylist = \"colours\"\n");
    const auto daemon = StartDaemon({"--verbose"});
    EXPECT_TRUE(WaitForColours({{kLeft, kRed}, {kRight, kRed}}));
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}, {kRight, kBlue}}));
    EXPECT_TRUE(WaitForColours({{kLeft, kRed}, {kRight, kRed}})) << "the playlist did not go round";
    daemon->Signal(SIGTERM);
    const ProgramResult ended = daemon->Wait(10s);
    EXPECT_NE(ended.err.find("skips " + files_.Scene("missing") + ": No such file or directory"), std::string::npos) << ended.err;
    // The two monitors show each document from one load: the first as they start, the next as
    // the playlist changes.
    for (const char* scene : {"red", "blue"}) {
        EXPECT_NE(ended.err.find("shares the pictures and meshes of " + files_.Scene(scene) + " with another output"), std::string::npos)
            << scene << " in\n" << ended.err;
    }
}

// Between red and blue while both are drawn: each of the two well inside its range, and no green.
bool BetweenRedAndBlue(const ScreenImage& image, const XGeometry& area) {
    if (image.width < area.x + area.width || image.height < area.y + area.height) return false;
    const Rgb colour = MeanColour(image.rgba, image.width, area.x + area.width / 2, area.y + area.height / 2);
    const auto inside = [](int value) { return value > 48 && value < 207; };
    return inside(colour.r) && inside(colour.b) && colour.g < 48;
}

// Each monitor's playlist keeps its own time: each is caught mid-fade on its own.
TEST_F(DaemonOnX11, APlaylistCrossfadesFromOneDocumentToTheNext) {
    files_.WriteConfig("silent = true\n[playlist.colours]\nitems = [\"" + files_.Scene("red") + "\", \"" + files_.Scene("blue") +
                       "\"]\ninterval = \"3s\"\ntransition = 2\n[output.\"*\"]\nplaylist = \"colours\"\n");
    const auto daemon = StartDaemon();
    ASSERT_TRUE(WaitForColours({{kLeft, kRed}, {kRight, kRed}}));
    for (const XGeometry& area : {kLeft, kRight}) {
        const auto blended = PollUntil([&] { return server_.Screenshot("root"); },
                                       [&](const ScreenImage& image) { return BetweenRedAndBlue(image, area); },
                                       {.deadline = 30s, .interval = 20ms});
        EXPECT_TRUE(blended) << "no frame between the two at x " << area.x << "; the last showed " << ColourAt(blended.last, area);
    }
    EXPECT_TRUE(WaitForColours({{kLeft, kBlue}, {kRight, kBlue}}));
}

// The music is the document's on show: none with the red scene, the blue one's loud tone (faded
// in over the transition) once it shows, and none again when red comes back.
TEST_F(DaemonOnX11, MusicFollowsTheDocumentOnShow) {
    std::string error;
    const std::string loud = files_.Scene("loud-blue");
    ASSERT_TRUE(platform::WriteWholeFile(loud, PictureWithMusicBytes({MusicItem(SineWav(60.0, 440.0, 22050, 0.9))},
                                                                     {.fadeIn = 0, .colour = kBlue}), error)) << error;
    files_.WriteConfig("[playlist.colours]\nitems = [\"" + files_.Scene("red") + "\", \"" + loud +
                       "\"]\ninterval = \"3s\"\ntransition = 1\n[output.\"*\"]\nplaylist = \"colours\"\n");
    const std::string captured = files_.Runtime() + "/audio.raw";
    Environment environment = ForDaemon();
    environment.push_back({"SDL_AUDIODRIVER", "disk"});
    environment.push_back({"SDL_DISKAUDIOFILE", captured});
    RunningProgram daemon(LUMORAPLAY_BINARY, files_.DaemonArguments(), environment);
    const auto quiet = [&] { return RecentPeak(captured, 0.3) < 32767 / 20; };
    const auto playing = [&] { return RecentPeak(captured, 0.3) > 32767 / 2; };
    ASSERT_TRUE(WaitForColours({{kLeft, kRed}}));
    EXPECT_TRUE(PollUntilTrue(quiet, {.deadline = 10s})) << "music with the silent scene";
    ASSERT_TRUE(WaitForColours({{kLeft, kBlue}}));
    EXPECT_TRUE(PollUntilTrue(playing, {.deadline = 10s})) << "the blue scene's music does not play";
    ASSERT_TRUE(WaitForColours({{kLeft, kRed}}));
    EXPECT_TRUE(PollUntilTrue(quiet, {.deadline = 10s})) << "the blue scene's music plays on";
}

TEST_F(DaemonOnX11, ASecondDaemonOnTheDisplayIsRefused) {
    files_.WriteConfig("silent = true\n[output.\"*\"]\nscene = \"" + files_.Scene("red") + "\"\n");
    const auto daemon = StartDaemon();
    ASSERT_TRUE(WaitForColours({{kLeft, kRed}}));
    const ProgramResult second = RunProgram(LUMORAPLAY_BINARY, files_.DaemonArguments(), ForDaemon(), 20s);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("a lumoraplay daemon is already running on " + server_.Display() + " (pid " +
                              std::to_string(daemon->Pid()) + ")"),
              std::string::npos)
        << second.err;
    EXPECT_TRUE(daemon->Running());
}

// A config that does not read stops the daemon before it opens the display, with every error.
TEST(DaemonStart, RefusesAConfigThatDoesNotRead) {
    DaemonFiles files;
    struct Case {
        const char* text;  // none: no file
        const char* said;
    };
    for (const Case& bad : {Case{nullptr, "config.toml: "}, Case{"fps = \"fast\"\n", "config.toml:1:7: fps: "},
                            Case{"[output.left]\nplaylist = \"nite\"\n", "output.left.playlist: no playlist named \"nite\""}}) {
        SCOPED_TRACE(bad.said);
        std::filesystem::remove(files.Config());
        if (bad.text != nullptr) files.WriteConfig(bad.text);
        const ProgramResult run = RunProgram(LUMORAPLAY_BINARY, files.DaemonArguments(),
                                             {{"DISPLAY", ":not-a-display"}, {"WAYLAND_DISPLAY", ""}, {"XDG_RUNTIME_DIR", files.Runtime()}}, 20s);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(bad.said), std::string::npos) << run.err;
    }
}

// Each output its own rule, and one added while it plays the "*" rule.
TEST(WaylandDaemon, EachOutputShowsItsOwnSceneAndALaterOneTheAnyRule) {
    WaylandCompositor sway;
    ASSERT_TRUE(sway.Ready()) << "sway and grim must be installed (./test installs them): " << sway.Error();
    const std::string second = sway.CreateOutput();
    ASSERT_FALSE(second.empty());
    DaemonFiles files;
    files.WriteConfig("silent = true\n[output.HEADLESS-1]\nscene = \"" + files.Scene("red") + "\"\n[output.\"" + second +
                      "\"]\nscene = \"" + files.Scene("blue") + "\"\n[output.\"*\"]\nscene = \"" + files.Scene("green") + "\"\n");
    RunningProgram daemon(LUMORAPLAY_BINARY, files.DaemonArguments(), sway.ForPrograms());
    const XGeometry whole{0, 0, WaylandCompositor::kOutputWidth, WaylandCompositor::kOutputHeight};
    const auto expectShows = [&](const std::string& output, std::uint32_t colour) {
        const auto seen = PollUntil([&] { return sway.Screenshot(output); }, [&](const ScreenImage& image) { return Shows(image, whole, colour); });
        EXPECT_TRUE(seen) << output << " showed " << ColourAt(seen.last, whole);
    };
    expectShows("HEADLESS-1", kRed);
    expectShows(second, kBlue);
    const std::string late = sway.CreateOutput();
    ASSERT_FALSE(late.empty());
    expectShows(late, kGreen);
    daemon.Signal(SIGTERM);
    EXPECT_EQ(daemon.Wait(10s).status, 0);
}

}  // namespace
