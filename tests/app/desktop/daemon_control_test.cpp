// `lumoraplay ctl` and playerctl driving a real `lumoraplay daemon`: Xvfb and openbox with two
// RandR monitors, a private session bus, and the config in a private XDG_CONFIG_HOME: the left
// monitor plays a green scene that fades out slowly (so a screenshot tells whether it moves), the right
// one a playlist of a red and a blue document with an interval long enough never to pass. Each
// command is seen on the screen (by region), in `ctl status --json` or in the sound; once the daemon has gone,
// ctl says there is none.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/disk_audio.h"
#include "support/frame_log.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/session_bus.h"
#include "support/temporary_directory.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
using nlohmann::json;

constexpr std::uint32_t kRed = 0xFF0000u;
constexpr std::uint32_t kBlue = 0x0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFu;
constexpr int kHalf = XServer::kScreenWidth / 2;
constexpr XGeometry kLeft{0, 0, kHalf, XServer::kScreenHeight};
constexpr XGeometry kRight{kHalf, 0, kHalf, XServer::kScreenHeight};

// The mean colour at the centre of `area`; none when the screenshot does not cover it.
std::optional<Rgb> ColourOf(const ScreenImage& image, const XGeometry& area) {
    if (image.width < area.x + area.width || image.height < area.y + area.height) return std::nullopt;
    return MeanColour(image.rgba, image.width, area.x + area.width / 2, area.y + area.height / 2);
}

std::string Said(const std::optional<Rgb>& colour) {
    if (!colour) return "no picture";
    return std::to_string(colour->r) + "," + std::to_string(colour->g) + "," + std::to_string(colour->b);
}

// The fading scene before it has gone dark: green, and no red or blue.
bool FadingGreen(const std::optional<Rgb>& colour) { return colour && colour->r < 48 && colour->b < 48 && colour->g > 48; }

// How far apart two looks at the fading scene are, in green levels.
int GreenMoved(const std::optional<Rgb>& from, const std::optional<Rgb>& to) { return std::abs(to->g - from->g); }

class DaemonControlOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ready()) << "Xvfb and openbox must be installed: ./test installs them";
        ASSERT_TRUE(bus_.Ready()) << "dbus-daemon must be installed: ./test installs it";
        ASSERT_TRUE(client_.Connected());
        ASSERT_TRUE(client_.SetMonitor("left", 0, 0, kHalf, XServer::kScreenHeight, true));
        ASSERT_TRUE(client_.SetMonitor("right", kHalf, 0, kHalf, XServer::kScreenHeight, false));
        // A slide show fades between slides: the first green slide fades out over half a minute.
        const SlideSetup green{.fadeIn = 0, .fadeOut = 30, .showTime = 1, .colour = 0x00FF00u};
        Write(Scene("fading"), PictureDocumentBytes({green, green}));
        for (const auto& [name, colour] : {std::pair{"red", kRed}, {"blue", kBlue}, {"white", kWhite}}) {
            Write(Scene(name), PictureDocumentBytes({{.fadeIn = 0, .colour = colour}}));
        }
        // The config folder holds a link to the file: the daemon's watch of that folder never
        // sees an edit of the file itself, so only `ctl reload` applies one.
        std::filesystem::create_directories(directory_ / "xdg/lumoraplay");
        WriteConfig(Rules(Scene("fading")));
        std::filesystem::create_symlink(ConfigFile(), directory_ / "xdg/lumoraplay/config.toml");
        daemon_ = StartLogged(LUMORAPLAY_BINARY, {"daemon", "--verbose"}, ForDaemon(), log_);
        const auto answered = PollUntil([&] { return Status(); }, [](const std::optional<json>& status) {
            return status && (*status)["outputs"].size() == 2 && !(*status)["outputs"][1]["document"].is_null();
        });
        ASSERT_TRUE(answered) << "ctl status never answered with both monitors:\n" << LogText(log_);
        ASSERT_TRUE(WaitFor(kRight, [](const std::optional<Rgb>& c) { return c && Near(*c, kRed); }, "the playlist's red"));
        ASSERT_TRUE(WaitFor(kLeft, FadingGreen, "the fading scene"));
    }

    void TearDown() override {
        if (!daemon_ || !daemon_->Running()) return;
        daemon_->Signal(SIGTERM);
        daemon_->Wait(10s);
    }

    std::string Scene(const std::string& name) const { return directory_ / (name + ".scene"); }
    std::string ConfigFile() const { return directory_ / "config.toml"; }

    static void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes, error)) << error;
    }

    // The config with `left` on the left monitor, as an editor that replaces the file writes it.
    std::string Rules(const std::string& left) const {
        return "silent = true\n[playlist.colours]\nitems = [\"" + Scene("red") + "\", \"" + Scene("blue") +
               "\"]\ninterval = \"10m\"\ntransition = 0\n[output.right]\nplaylist = \"colours\"\n[output.left]\nscene = \"" + left +
               "\"\n";
    }
    void WriteConfig(const std::string& text) const {
        const std::string written = directory_ / ".config.toml.new";
        Write(written, std::vector<std::uint8_t>(text.begin(), text.end()));
        std::filesystem::rename(written, ConfigFile());
    }

    Environment ForDaemon() const {
        Environment environment = server_.ForPrograms();
        const Environment bus = bus_.ForPrograms();
        environment.insert(environment.end(), bus.begin(), bus.end());
        environment.push_back({"XDG_CONFIG_HOME", directory_ / "xdg"});
        environment.push_back({"XDG_RUNTIME_DIR", directory_.Path()});
        environment.insert(environment.end(), audio_.begin(), audio_.end());
        return environment;
    }

    ProgramResult Ctl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "ctl");
        return RunProgram(LUMORAPLAY_BINARY, arguments, ForDaemon(), 20s);
    }
    ProgramResult Playerctl(const std::vector<std::string>& arguments) const {
        std::vector<std::string> call = {"--player=lumoraplay"};
        call.insert(call.end(), arguments.begin(), arguments.end());
        return RunProgram("/usr/bin/playerctl", call, bus_.ForPrograms(), 20s);
    }

    // What `ctl status --json` says; none when it does not answer with JSON.
    std::optional<json> Status() const {
        const ProgramResult result = Ctl({"status", "--json"});
        if (result.status != 0) return std::nullopt;
        const json parsed = json::parse(result.out, nullptr, false);
        return parsed.is_discarded() ? std::nullopt : std::optional<json>(parsed);
    }
    // The monitor's entry in the status, by name.
    static json Output(const json& status, const std::string& name) {
        for (const json& output : status["outputs"]) {
            if (output["name"] == name) return output;
        }
        return json();
    }

    ::testing::AssertionResult WaitFor(const XGeometry& area, const std::function<bool(const std::optional<Rgb>&)>& shows,
                                       const std::string& what) const {
        const auto seen = PollUntil([&] { return ColourOf(server_.Screenshot("root"), area); }, shows, {.deadline = 20s});
        if (seen) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the monitor at x " << area.x << " never showed " << what << "; it showed "
                                             << Said(seen.last);
    }
    bool Shows(const XGeometry& area, std::uint32_t colour, const std::string& what) const {
        return WaitFor(area, [colour](const std::optional<Rgb>& c) { return c && Near(*c, colour); }, what);
    }

    // Waits until the daemon has said that it drew more frames than it had when called, twice:
    // a second or two of frames on the display.
    void LetFramesPass() const {
        for (int line = 0; line < 2; ++line) {
            const std::uint64_t before = LastDrawnFrames(log_).frames;
            ASSERT_TRUE(PollUntilTrue([&] { return LastDrawnFrames(log_).frames > before; })) << "the daemon stopped drawing";
        }
    }

    XServer server_{true};
    XClient client_{server_.Display()};
    SessionBus bus_;
    TemporaryDirectory directory_;
    const std::string log_ = directory_ / "daemon.log";
    std::unique_ptr<RunningProgram> daemon_;
    Environment audio_;  // how the daemon plays sound, besides the X server's silence
};

// Each command, then what `ctl status --json` says after it; the left monitor keeps its scene.
TEST_F(DaemonControlOnX11, EveryCommandShowsInTheStatus) {
    const struct {
        std::vector<std::string> arguments;
        std::function<bool(const json&)> shows;
    } steps[] = {
        {{"volume", "40"}, [](const json& s) { return s["volume"] == 40; }},
        {{"mute"}, [](const json& s) { return s["muted"] == true && s["volume"] == 40; }},
        {{"mute"}, [](const json& s) { return s["muted"] == false; }},
        {{"pause", "--output", "left"},
         [](const json& s) { return Output(s, "left")["paused"] == true && Output(s, "left")["state"] == "paused" && Output(s, "right")["paused"] == false; }},
        {{"toggle"}, [](const json& s) { return Output(s, "left")["paused"] == true && Output(s, "right")["paused"] == true; }},
        {{"resume"}, [](const json& s) { return Output(s, "left")["state"] == "playing" && Output(s, "right")["state"] == "playing"; }},
        {{"next", "--output", "right"}, [](const json& s) { return Output(s, "right")["position"] == 2 && Output(s, "right")["length"] == 2; }},
        {{"previous"}, [](const json& s) { return Output(s, "right")["position"] == 1; }},
    };
    const std::string fading = Scene("fading");
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.arguments));
        const ProgramResult result = Ctl(step.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        const auto status = PollUntil([&] { return Status(); }, [&](const std::optional<json>& s) {
            return s && step.shows(*s) && Output(*s, "left")["document"] == fading;
        }, {.deadline = 10s});
        EXPECT_TRUE(status) << (status.last ? status.last->dump() : "no status");
    }
}

TEST_F(DaemonControlOnX11, NextChangesOnlyThatMonitorsPicture) {
    const ProgramResult next = Ctl({"next", "--output", "right"});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(Shows(kRight, kBlue, "the playlist's blue"));
    EXPECT_TRUE(WaitFor(kLeft, FadingGreen, "the fading scene still"));
    const std::optional<json> status = Status();
    ASSERT_TRUE(status);
    EXPECT_EQ(Output(*status, "right")["document"], Scene("blue"));
    EXPECT_EQ(Output(*status, "right")["position"], 2);
    EXPECT_EQ(Output(*status, "left")["document"], Scene("fading"));
}

// Paused, the fading scene stands still while frames are drawn; resumed, it fades on.
TEST_F(DaemonControlOnX11, APausedMonitorStandsStillUntilResumed) {
    const auto left = [&] { return ColourOf(server_.Screenshot("root"), kLeft); };
    const std::optional<Rgb> start = left();
    ASSERT_TRUE(FadingGreen(start)) << Said(start);
    EXPECT_TRUE(PollUntilTrue([&] { return GreenMoved(start, left()) >= 4; })) << "the scene does not move while it plays";

    ASSERT_EQ(Ctl({"pause", "--output", "left"}).status, 0);
    LetFramesPass();
    const std::optional<Rgb> paused = left();
    ASSERT_TRUE(FadingGreen(paused)) << Said(paused);
    LetFramesPass();
    const std::optional<Rgb> later = left();
    EXPECT_LE(GreenMoved(paused, later), 1) << "paused at " << Said(paused) << ", then " << Said(later);
    EXPECT_TRUE(Shows(kRight, kRed, "the playlist's red still"));

    ASSERT_EQ(Ctl({"resume", "--output", "left"}).status, 0);
    EXPECT_TRUE(PollUntilTrue([&] { return GreenMoved(paused, left()) >= 4; })) << "the scene stays still after resume";
}

TEST_F(DaemonControlOnX11, SetShowsAnotherDocumentOnThatMonitor) {
    const ProgramResult set = Ctl({"set", "--output", "left", Scene("white")});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_TRUE(Shows(kLeft, kWhite, "the document set"));
    EXPECT_TRUE(Shows(kRight, kRed, "the playlist's red still"));
    const std::optional<json> status = Status();
    ASSERT_TRUE(status);
    EXPECT_EQ(Output(*status, "left")["document"], Scene("white"));
    EXPECT_TRUE(Output(*status, "left")["playlist"].is_null());

    const ProgramResult nowhere = Ctl({"set", "--output", "HDMI-9", Scene("blue")});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("no output named \"HDMI-9\"; the outputs are: left, right"), std::string::npos) << nowhere.err;
}

// The edit is applied by `ctl reload` alone (the folder's watch does not see it); an edit with an
// error is refused with where it is, and what plays stays.
TEST_F(DaemonControlOnX11, ReloadAppliesTheEditedFile) {
    ASSERT_EQ(Ctl({"volume", "40"}).status, 0);
    WriteConfig(Rules(Scene("white")));
    const ProgramResult reload = Ctl({"reload"});
    ASSERT_EQ(reload.status, 0) << reload.err;
    EXPECT_TRUE(Shows(kLeft, kWhite, "the edited config's scene"));
    EXPECT_TRUE(Shows(kRight, kRed, "the playlist's red still"));
    std::optional<json> status = Status();
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["volume"], 40) << "an edit that leaves the volume keeps the controller's";
    WriteConfig("volume = 70\n" + Rules(Scene("white")));
    ASSERT_EQ(Ctl({"reload"}).status, 0);
    status = Status();
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["volume"], 70) << "the file's new volume replaces the controller's";

    WriteConfig("fps = \"fast\"\n" + Rules(Scene("blue")));
    const ProgramResult refused = Ctl({"reload"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("config.toml:1:7: fps: "), std::string::npos) << refused.err;
    EXPECT_TRUE(Shows(kLeft, kWhite, "the last good config's scene"));
}

// The daemon's sound goes to a file, so that a test hears it.
class DaemonControlHeard : public DaemonControlOnX11 {
protected:
    DaemonControlHeard() { audio_ = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", captured_}}; }

    const std::string captured_ = directory_ / "audio.raw";
};

// Muted, the daemon stays silent also on the monitors it makes afresh (here every one, as the
// edit turns the sound on); unmuted, they are heard.
TEST_F(DaemonControlHeard, MutingHoldsForMonitorsMadeLater) {
    const std::string loud = Scene("loud-blue");
    Write(loud, PictureWithMusicBytes({MusicItem(SineWav(60.0, 440.0, 22050, 0.9))}, {.fadeIn = 0, .colour = kBlue}));
    ASSERT_EQ(Ctl({"mute"}).status, 0);
    std::string rules = Rules(loud);
    rules.replace(rules.find("silent = true"), 13, "silent = false");
    WriteConfig(rules);
    ASSERT_EQ(Ctl({"reload"}).status, 0);
    ASSERT_TRUE(Shows(kLeft, kBlue, "the scene with music"));
    LetFramesPass();
    EXPECT_LT(RecentPeak(captured_, 0.5), 32767 / 20) << "muted, yet heard";
    const std::optional<json> status = Status();
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["muted"], true);
    ASSERT_EQ(Ctl({"mute", "off"}).status, 0);
    EXPECT_TRUE(PollUntilTrue([&] { return RecentPeak(captured_, 0.3) > 32767 / 2; }, {.deadline = 10s})) << "unmuted, not heard";
}

TEST_F(DaemonControlOnX11, PlayerctlPausesSkipsAndNamesTheScene) {
    const auto status = [&] { return Playerctl({"status"}).out; };
    EXPECT_EQ(status(), "Playing\n");
    ASSERT_EQ(Playerctl({"play-pause"}).status, 0);
    EXPECT_TRUE(PollUntilTrue([&] { return status() == "Paused\n"; }));
    const std::optional<json> paused = Status();
    ASSERT_TRUE(paused);
    EXPECT_EQ(Output(*paused, "left")["paused"], true);
    EXPECT_EQ(Output(*paused, "right")["paused"], true);
    ASSERT_EQ(Playerctl({"play-pause"}).status, 0);
    EXPECT_TRUE(PollUntilTrue([&] { return status() == "Playing\n"; }));

    ASSERT_EQ(Playerctl({"next"}).status, 0);
    EXPECT_TRUE(Shows(kRight, kBlue, "the playlist's blue after next"));
    const ProgramResult title = Playerctl({"metadata", "xesam:title"});
    EXPECT_EQ(title.status, 0) << title.err;
    EXPECT_EQ(title.out, "fading.scene\n") << "the first monitor's scene";
}

TEST_F(DaemonControlOnX11, OnceTheDaemonHasGoneCtlSaysThereIsNone) {
    daemon_->Signal(SIGTERM);
    EXPECT_EQ(daemon_->Wait(10s).status, 0) << LogText(log_);
    const ProgramResult status = Ctl({"status"});
    EXPECT_EQ(status.status, 1);
    EXPECT_EQ(status.err, "no lumoraplay daemon is running in this session\n");
}

}  // namespace
