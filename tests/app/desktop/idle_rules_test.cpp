// The wallpaper's idle rules: the verdict from power, the session and other players as a table;
// then `lumoraplay wallpaper --verbose` on Xvfb with a private system bus (UPower, logind and
// power profiles played by dbusmock) and a private session bus (another media player): it stands
// still while a rule holds and draws again when it lets go, goes on after sleep without a leap of
// its scene's clock, fades its music under another player, and plays on, saying so, when the
// services are not there; `lumoraplay daemon`'s status names the rule that holds.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/desktop/idle_policy.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "support/build_paths.h"
#include "support/bus_mock.h"
#include "support/program_run.h"
#include "support/disk_audio.h"
#include "support/frame_log.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/session_bus.h"
#include "support/temporary_directory.h"
#include "support/test_files.h"
#include "support/x_server.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

// One row of the verdict table: `what` names the row in a failure, `rules` and `state` go into
// DecideIdle, and its answer is compared with `expected` field by field. A row spells out only the
// fields it is about, so the rest comes from the defaults of the three idle types; a changed
// default changes what many rows mean.
struct VerdictCase {
    const char* what;
    IdleRules rules;
    IdleState state;
    IdleVerdict expected;
};

// The rows that leave `below` at 100 also leave the charge out, so they test the rule alone. The
// threshold is tested by the rows that pass 50: a charge of 60 draws, 40 pauses, and an unknown
// charge pauses too.
IdleRules WithBattery(BatteryRule rule, double below = 100.0) {
    IdleRules rules;
    rules.onBattery = rule;
    rules.batteryBelowPercent = below;
    return rules;
}

// The rule comes as a pointer to member, so one helper can switch off whichever bool rule a row
// names, as in Without(&IdleRules::pauseWhenLocked). The other rules keep their defaults, which
// shows that just the named one was behind the pause or the fade.
IdleRules Without(bool IdleRules::*rule) {
    IdleRules rules;
    rules.*rule = false;
    return rules;
}

IdleRules Muted() {
    IdleRules rules;
    rules.mute = true;
    return rules;
}

TEST(IdleVerdict, FollowsTheRules) {
    // Rows that expect no effect share the default verdict, so DecideIdle has to return exactly
    // those defaults when no rule holds.
    const IdleVerdict drawing{};
    // The pause reason is left at its default here: another player quietens the music but does not
    // stop the drawing. The last row checks that the two are independent, with a pause and a fade
    // in one verdict.
    const IdleVerdict faded{.musicLevel = 0.0, .quietReason = "another player is playing"};
    const VerdictCase cases[] = {
        {"nothing holds", {}, {}, drawing},
        {"on AC at any charge", {}, {.batteryPercent = 40.0}, drawing},
        {"on battery", {}, {.onBattery = true, .batteryPercent = 90.0}, {.pauseReason = "on battery"}},
        {"on battery above the threshold", WithBattery(BatteryRule::Pause, 50), {.onBattery = true, .batteryPercent = 60.0}, drawing},
        {"on battery below the threshold", WithBattery(BatteryRule::Pause, 50), {.onBattery = true, .batteryPercent = 40.0},
         {.pauseReason = "on battery"}},
        {"on battery, no charge known", WithBattery(BatteryRule::Pause, 50), {.onBattery = true}, {.pauseReason = "on battery"}},
        {"reduce", WithBattery(BatteryRule::Reduce), {.onBattery = true}, {.reduce = true}},
        {"reduce yields to a pause", WithBattery(BatteryRule::Reduce), {.onBattery = true, .locked = true},
         {.pauseReason = "the session is locked"}},
        {"ignore", WithBattery(BatteryRule::Ignore), {.onBattery = true}, drawing},
        {"power saver", {}, {.powerSaver = true}, {.pauseReason = "the power-saver profile is on"}},
        {"power saver not minded", Without(&IdleRules::pauseInPowerSaver), {.powerSaver = true}, drawing},
        {"locked", {}, {.locked = true}, {.pauseReason = "the session is locked"}},
        {"blanked", {}, {.idle = true}, {.pauseReason = "the screen is blanked"}},
        {"locked, not minded (screensaver)", Without(&IdleRules::pauseWhenLocked), {.locked = true, .idle = true}, drawing},
        {"asleep whatever the rules", Without(&IdleRules::pauseWhenLocked), {.asleep = true},
         {.pauseReason = "the machine is asleep"}},
        {"another player", {}, {.otherPlayerPlaying = true}, faded},
        {"another player not minded", Without(&IdleRules::fadeForOtherPlayers), {.otherPlayerPlaying = true}, drawing},
        {"muted", Muted(), {}, {.musicLevel = 0.0, .quietReason = "muted"}},
        {"paused and faded at once", {}, {.onBattery = true, .otherPlayerPlaying = true},
         {.pauseReason = "on battery", .musicLevel = 0.0, .quietReason = "another player is playing"}},
    };
    // The checks are EXPECTs, so a wrong field does not hide the other fields or the rows after
    // it, and the trace tells which row failed.
    for (const VerdictCase& test : cases) {
        SCOPED_TRACE(test.what);
        const IdleVerdict verdict = DecideIdle(test.rules, test.state);
        EXPECT_EQ(verdict.pauseReason, test.expected.pauseReason);
        EXPECT_EQ(verdict.reduce, test.expected.reduce);
        // An exact comparison of doubles is enough because the levels expected are 0.0 or the
        // untouched default. A computed level in between would need a tolerance.
        EXPECT_EQ(verdict.musicLevel, test.expected.musicLevel);
        EXPECT_EQ(verdict.quietReason, test.expected.quietReason);
    }
}

constexpr const char* kUPowerPath = "/org/freedesktop/UPower";
constexpr const char* kDisplayDevicePath = "/org/freedesktop/UPower/devices/DisplayDevice";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
// The last part, c1, is the session id that StartSystemServices adds to logind and ForPlayer hands
// over in XDG_SESSION_ID. The three have to change together, or the lock and idle hints would be
// set on a session that is not the player's.
constexpr const char* kSessionPath = "/org/freedesktop/login1/session/c1";
constexpr const char* kProfilesPath = "/net/hadess/PowerProfiles";
// MPRIS gives every media player this same object path, so players differ on the bus by their
// names alone.
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";
// dbusmock's method that sets properties of an interface and sends PropertiesChanged for them, so
// a program that listens for changes hears of each one.
constexpr const char* kUpdate = "org.freedesktop.DBus.Mock.UpdateProperties";

// Gives each test its own display, two buses, scene, log and player. A test starts the mocks it
// needs, then the program through Start or StartLogged, then changes the mocks and watches the log
// for messages and drawn frames. GoogleTest builds a new fixture for each test, so no service
// state or log line carries over.
class IdleRulesRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Ready()) << "Xvfb must be installed: ./test installs it";
        ASSERT_TRUE(system_.Ready() && session_.Ready()) << "dbus-daemon must be installed";
        document_ = directory_ / "scene.scene";
        std::string error;
        ASSERT_TRUE(platform::WriteWholeFile(document_, PictureDocumentBytes({{.fadeIn = 0}}), error)) << error;
    }

    // UPower, logind (with the session c1 the player is in) and power profiles on the system bus.
    void StartSystemServices() {
        // Called before the player starts in the tests that use it, so the player finds all three
        // services at its start. MissingServicesLeaveTheirRulesOff leaves this call out on
        // purpose.
        upower_ = Mock(system_, {"--template", "upower"}, "org.freedesktop.UPower");
        logind_ = Mock(system_, {"--template", "logind"}, "org.freedesktop.login1");
        profiles_ = Mock(system_, {"--template", "power_profiles_daemon"}, "net.hadess.PowerProfiles");
        // The arguments are GVariant text: a bare 1000 would be read as a signed number, so the
        // user id is marked uint32.
        ASSERT_TRUE(logind_->Call(kLogindPath, "org.freedesktop.DBus.Mock.AddSession",
                                  {"c1", "seat0", "uint32 1000", "user", "true"}));
    }

    // `identity` is either a dbusmock template or a name, object path and interface for a bare
    // mock. The check is an EXPECT because GoogleTest's ASSERTs cannot stand in a function that
    // returns a value, so a mock that failed is still handed back. The log file is named after the
    // bus name; two mocks alive in one test need different names.
    std::unique_ptr<BusMock> Mock(const SessionBus& bus, std::vector<std::string> identity, const std::string& name) {
        auto mock = std::make_unique<BusMock>(bus.Address(), std::move(identity), name, directory_ / (name + ".log"));
        EXPECT_TRUE(mock->Ready()) << name << " did not come up: python3-dbusmock must be installed";
        return mock;
    }

    Environment ForPlayer(Environment more = {}) const {
        Environment all = server_.ForPrograms();
        all.insert(all.end(), {{"DBUS_SYSTEM_BUS_ADDRESS", system_.Address()},
                               {"DBUS_SESSION_BUS_ADDRESS", session_.Address()},
                               {"XDG_SESSION_ID", "c1"}});
        // The caller's entries go last because one may repeat a variable set above:
        // MissingServicesLeaveTheirRulesOff gives DBUS_SYSTEM_BUS_ADDRESS again and needs its own
        // value to win.
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }

    // The assignment starts the new program before it lets go of an old one. A test that starts a
    // second player therefore resets player_ first, or both would run at once on the same log.
    void Start(std::vector<std::string> options, const Environment& environment) {
        std::vector<std::string> arguments = {"wallpaper", document_, "--verbose"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        player_ = StartLogged(LUMORAPLAY_BINARY, arguments, environment, log_);
    }

    // Whether the log comes to hold text matching `pattern`.
    bool Says(const std::string& pattern) const {
        const std::regex wanted(pattern);
        // The log is read again at each poll and searched from its beginning, so a line written
        // earlier also counts. Tests that look for a message from a second run remove the log
        // first. The pattern is a regular expression, so literal brackets in a message have to be
        // escaped.
        return PollUntilTrue([&] { return std::regex_search(LogText(log_), wanted); });
    }

    XServer server_{false};
    SessionBus system_;  // a second private bus, standing in for the system bus
    SessionBus session_;
    TemporaryDirectory directory_;
    std::string document_;
    // The initialiser uses directory_, so this has to stay declared after it.
    std::string log_ = directory_ / "player.log";
    std::unique_ptr<BusMock> upower_, logind_, profiles_;
    // Declared last and so destroyed first, while the mocks, the directory, the buses and the
    // display it uses are still there.
    std::unique_ptr<RunningProgram> player_;
};

// One service's property turned on and back off.
struct PauseCase {
    const char* line;
    const char* object;
    const char* interface;
    const char* property;
    // `on` and `off` are GVariant text put between < and >, so a string brings its own quotes:
    // 'power-saver' gives {'ActiveProfile': <'power-saver'>}, while true stands bare.
    const char* on;
    const char* off;
};

// Each rule pauses drawing while its property holds and lets go when it does not.
TEST_F(IdleRulesRender, EachRulePausesUntilItLetsGo) {
    StartSystemServices();
    Start({"--silent"}, ForPlayer());
    // Drawing has to be seen before any rule is set, or frames that never began would pass for a
    // pause.
    ASSERT_TRUE(DrawsOn(log_)) << LogText(log_);
    const PauseCase cases[] = {
        {"paused: on battery", kUPowerPath, "org.freedesktop.UPower", "OnBattery", "true", "false"},
        {"paused: the power-saver profile is on", kProfilesPath, "net.hadess.PowerProfiles", "ActiveProfile",
         "'power-saver'", "'balanced'"},
        {"paused: the session is locked", kSessionPath, "org.freedesktop.login1.Session", "LockedHint", "true", "false"},
        {"paused: the screen is blanked", kSessionPath, "org.freedesktop.login1.Session", "IdleHint", "true", "false"},
    };
    // Matched to `cases` by position, so a new case needs its service at the same place here.
    // logind stands twice because the lock and the idle hint are both properties of its session
    // object.
    BusMock* const services[] = {upower_.get(), profiles_.get(), logind_.get(), logind_.get()};
    for (std::size_t index = 0; index < std::size(cases); ++index) {
        const PauseCase& test = cases[index];
        SCOPED_TRACE(test.line);
        const auto set = [&](const char* value) {
            return services[index]->Call(test.object, kUpdate,
                                         {test.interface, std::string("{'") + test.property + "': <" + value + ">}"});
        };
        ASSERT_TRUE(set(test.on));
        EXPECT_TRUE(Says(test.line)) << LogText(log_);
        // The message alone is not enough: the frames have to stop as well.
        EXPECT_TRUE(StopsDrawing(log_));
        // Fatal if it fails, because a property left on would keep the wallpaper paused through
        // the cases that follow.
        ASSERT_TRUE(set(test.off));
        EXPECT_TRUE(DrawsOn(log_)) << "after the rule let go";
    }
}

// The daemon's status names the rule that stands its outputs still, and says playing once it lets go.
TEST_F(IdleRulesRender, DaemonStatusNamesTheRuleThatHolds) {
    StartSystemServices();
    // Lies under the directory that XDG_CONFIG_HOME names below, so the daemon reads this file and
    // not the configuration of whoever runs the tests.
    const std::filesystem::path config = directory_ / "xdg/lumoraplay/config.toml";
    std::filesystem::create_directories(config.parent_path());
    const std::string text = "silent = true\n[output.\"*\"]\nscene = \"" + document_ + "\"\n";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(config, std::vector<std::uint8_t>(text.begin(), text.end()), error)) << error;
    // Used for the daemon and for each `ctl` run alike: both have to see the same runtime
    // directory and buses to be talking about the same daemon.
    const Environment environment =
        ForPlayer({{"XDG_CONFIG_HOME", directory_ / "xdg"}, {"XDG_RUNTIME_DIR", directory_.Path()}});
    player_ = StartLogged(LUMORAPLAY_BINARY, {"daemon", "--verbose"}, environment, log_);
    ASSERT_TRUE(DrawsOn(log_)) << LogText(log_);
    // Asks through a fresh `ctl` run each time and gives an empty string while there is no usable
    // answer: parsing with exceptions off yields a discarded value for output that is not JSON,
    // and an answer without outputs counts as none. The polls below can so begin before the daemon
    // is ready.
    const auto state = [&] {
        const ProgramResult result = RunProgram(LUMORAPLAY_BINARY, {"ctl", "status", "--json"}, environment, std::chrono::seconds(20));
        const nlohmann::json status = nlohmann::json::parse(result.out, nullptr, false);
        if (status.is_discarded() || !status.contains("outputs") || status["outputs"].empty()) return std::string();
        return status["outputs"][0]["state"].get<std::string>();
    };
    const auto onBattery = [&](const char* value) {
        return upower_->Call(kUPowerPath, kUpdate, {"org.freedesktop.UPower", std::string("{'OnBattery': <") + value + ">}"});
    };
    EXPECT_EQ(PollUntil(state, [](const std::string& seen) { return seen == "playing"; }).last, "playing");
    ASSERT_TRUE(onBattery("true"));
    // This poll ends at the first state that is not playing, so the reason has to be right as soon
    // as the state changes.
    EXPECT_EQ(PollUntil(state, [](const std::string& seen) { return seen != "playing"; }).last, "paused: on battery");
    ASSERT_TRUE(onBattery("false"));
    EXPECT_EQ(PollUntil(state, [](const std::string& seen) { return seen == "playing"; }).last, "playing");
}

// The session bus's screensaver interface blanks the screen by its ActiveChanged signal.
TEST_F(IdleRulesRender, TheScreensaverInterfaceBlanks) {
    const std::unique_ptr<BusMock> saver =
        Mock(session_, {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
             "org.freedesktop.ScreenSaver");
    // dbusmock takes the interface, the method, its input and output signatures, and the Python to
    // run on a call, where `ret` becomes the reply. GetActive answers False, so the player starts
    // with the screen not blanked.
    ASSERT_TRUE(saver->Call("/org/freedesktop/ScreenSaver", "org.freedesktop.DBus.Mock.AddMethod",
                            {"org.freedesktop.ScreenSaver", "GetActive", "", "b", "ret = False"}));
    Start({"--silent"}, ForPlayer());
    ASSERT_TRUE(DrawsOn(log_)) << LogText(log_);
    const auto activate = [&](const char* active) {
        return saver->Call("/org/freedesktop/ScreenSaver", "org.freedesktop.DBus.Mock.EmitSignal",
                           {"org.freedesktop.ScreenSaver", "ActiveChanged", "b", std::string("[<") + active + ">]"});
    };
    // The system services are not started in this test, so logind's idle hint cannot be what
    // causes the pause.
    ASSERT_TRUE(activate("true"));
    EXPECT_TRUE(Says("paused: the screen is blanked"));
    EXPECT_TRUE(StopsDrawing(log_));
    ASSERT_TRUE(activate("false"));
    EXPECT_TRUE(DrawsOn(log_));
}

// With a threshold, on battery pauses only below it; "reduce" draws on, lighter.
TEST_F(IdleRulesRender, BatteryThresholdAndReduce) {
    StartSystemServices();
    // Set before the player starts, so the charge it begins with is 80. With the threshold at 50
    // the battery alone changes nothing; only the later fall to 30 pauses.
    ASSERT_TRUE(upower_->Call(kDisplayDevicePath, kUpdate, {"org.freedesktop.UPower.Device", "{'Percentage': <80.0>}"}));
    Start({"--silent", "--battery-below", "50"}, ForPlayer());
    ASSERT_TRUE(DrawsOn(log_));
    ASSERT_TRUE(upower_->Call(kUPowerPath, kUpdate, {"org.freedesktop.UPower", "{'OnBattery': <true>}"}));
    EXPECT_TRUE(DrawsOn(log_)) << "on battery above the threshold";
    ASSERT_TRUE(upower_->Call(kDisplayDevicePath, kUpdate, {"org.freedesktop.UPower.Device", "{'Percentage': <30.0>}"}));
    EXPECT_TRUE(Says("paused: on battery"));
    EXPECT_TRUE(StopsDrawing(log_));
    // Both searches give the first match, so equal positions mean that the first pause in the log
    // is the battery one.
    EXPECT_EQ(LogText(log_).find("paused"), LogText(log_).find("paused: on battery")) << "paused before the charge fell";

    // The UPower mock keeps its state, on battery at 30 percent, so the second run meets the
    // reduce rule from its start. The log is removed so that DrawsOn judges the new run's frames.
    player_.reset();
    std::filesystem::remove(log_);
    Start({"--silent", "--on-battery", "reduce"}, ForPlayer());
    EXPECT_TRUE(Says("drawing lighter: on battery"));
    EXPECT_TRUE(DrawsOn(log_));
}

// Asleep, the scene stands still; awake, its first frame takes up from where it was.
TEST_F(IdleRulesRender, SleepLeavesNoLeapInTheScenesClock) {
    StartSystemServices();
    Start({"--silent"}, ForPlayer());
    ASSERT_TRUE(DrawsOn(log_));
    // logind sends this signal with true before sleep and with false after it. The machine itself
    // stays awake here, so real time runs on and a scene clock that simply followed it would show
    // the gap.
    const auto sleep = [&](const char* going) {
        return logind_->Call(kLogindPath, "org.freedesktop.DBus.Mock.EmitSignal",
                             {"org.freedesktop.login1.Manager", "PrepareForSleep", "b", std::string("[<") + going + ">]"});
    };
    ASSERT_TRUE(sleep("true"));
    ASSERT_TRUE(Says("paused: the machine is asleep; scene clock [0-9.]+ s"));
    ASSERT_TRUE(StopsDrawing(log_));  // three seconds asleep
    ASSERT_TRUE(sleep("false"));
    ASSERT_TRUE(Says("drawing again; scene clock [0-9.]+ s"));
    EXPECT_TRUE(DrawsOn(log_));
    std::smatch clocks;
    const std::string text = LogText(log_);
    // [^]* matches across line ends, which a dot does not, and so joins the two messages. With
    // clocks of 2.4 and 2.5 the difference of 0.1 passes; a clock that ran through three seconds
    // of sleep would give about 3 and fail.
    ASSERT_TRUE(std::regex_search(text, clocks, std::regex("asleep; scene clock ([0-9.]+) s[^]*drawing again; scene clock ([0-9.]+) s")));
    const double asleep = std::stod(clocks[1]);
    const double awake = std::stod(clocks[2]);
    EXPECT_GE(awake, asleep);
    EXPECT_LT(awake - asleep, 1.0) << "the clock ran on while asleep";
}

// The music fades out while another player plays (not our own) and comes back when it stops;
// --mute silences it throughout.
TEST_F(IdleRulesRender, MusicFadesUnderAnotherPlayer) {
    // Replaces the silent scene from SetUp, so it has to come before Start.
    WriteTestFile(document_, PictureWithMusicBytes({MusicItem(SineWav(60.0), u"tone.wav")}, {.fadeIn = 0}));
    const std::string captured = directory_ / "music.raw";
    // SDL's disk driver writes the samples to a file instead of a sound device, so the test can
    // measure what would have been heard.
    const Environment environment = ForPlayer({{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", captured}});
    // Peaks are taken over the last 0.3 s. Loud is above 8191, a quarter of the 16-bit range, and
    // silent is below 64; a half-finished fade is neither, so the polls wait for its end.
    const auto loud = [&] { return RecentPeak(captured, 0.3) > 32767 / 4; };
    const auto silent = [&] { return RecentPeak(captured, 0.3) < 64; };
    // Each player starts as Stopped, so its mere arrival on the bus does not count as playing.
    const auto player = [&](const std::string& name) {
        std::unique_ptr<BusMock> mock = Mock(session_, {name, kMprisPath, "org.mpris.MediaPlayer2.Player"}, name);
        EXPECT_TRUE(mock->Call(kMprisPath, "org.freedesktop.DBus.Mock.AddProperty",
                               {"org.mpris.MediaPlayer2.Player", "PlaybackStatus", "<'Stopped'>"}));
        return mock;
    };
    const auto play = [&](BusMock& mock, const char* status) {
        return mock.Call(kMprisPath, kUpdate, {"org.mpris.MediaPlayer2.Player", std::string("{'PlaybackStatus': <'") + status + "'>}"});
    };

    Start({}, environment);
    ASSERT_TRUE(PollUntilTrue(loud)) << "the music plays";
    // This mock and `other` are made alike except for the name, so the name is what has to tell
    // the wallpaper's own player from a foreign one.
    const std::unique_ptr<BusMock> own = player("org.mpris.MediaPlayer2.lumoraplay");
    ASSERT_TRUE(play(*own, "Playing"));
    const std::unique_ptr<BusMock> other = player("org.mpris.MediaPlayer2.other");
    EXPECT_TRUE(PollUntilTrue(loud, {.deadline = 3s})) << "faded for our own player";
    EXPECT_EQ(LogText(log_).find("music faded"), std::string::npos);
    ASSERT_TRUE(play(*other, "Playing"));
    EXPECT_TRUE(Says("music faded: another player is playing"));
    EXPECT_TRUE(PollUntilTrue(silent)) << "the music plays on under the other player";
    EXPECT_TRUE(DrawsOn(log_)) << "a fade is no pause";
    // Paused has to count as not playing, although the player is still on the bus.
    ASSERT_TRUE(play(*other, "Paused"));
    EXPECT_TRUE(Says("music back"));
    EXPECT_TRUE(PollUntilTrue(loud)) << "the music again";

    player_.reset();
    Start({"--mute"}, environment);
    EXPECT_TRUE(DrawsOn(log_));
    // Silence is judged only after more than 176,400 bytes were captured, since a file with hardly
    // any sound in it would prove nothing. The check for existence comes first because file_size
    // throws when there is no file. `other` is still Paused, so the silence comes from --mute and
    // not from a fade.
    EXPECT_TRUE(PollUntilTrue([&] { return std::filesystem::exists(captured) && std::filesystem::file_size(captured) > 44100 * 4; }));
    EXPECT_TRUE(silent()) << "--mute";
}

// A media player that owns its name but never answers holds up no frame for long: its reads give
// up within a fraction of a second and the wallpaper draws on.
TEST_F(IdleRulesRender, APlayerThatNeverAnswersHoldsNothingUp) {
    const std::string name = "org.mpris.MediaPlayer2.hung";
    // The script takes the name and then sleeps without running a main loop, so calls to it get no
    // reply. Its 600 seconds are far longer than the test waits.
    const RunningProgram hung("/usr/bin/python3",
                              {"-c", "import dbus, sys, time\n"
                                     "bus = dbus.bus.BusConnection(sys.argv[1])\n"
                                     "bus.request_name(sys.argv[2])\n"
                                     "time.sleep(600)\n",
                               session_.Address(), name});
    // The question goes to the bus daemon, which knows who owns a name, and not to the silent
    // player, which would leave this call hanging too.
    const auto owned = [&] {
        const ProgramResult result = RunProgram("/usr/bin/gdbus", {"call", "--address", session_.Address(), "-d", "org.freedesktop.DBus", "-o",
                                                                   "/org/freedesktop/DBus", "-m", "org.freedesktop.DBus.NameHasOwner", name});
        return result.out.find("true") != std::string::npos;
    };
    ASSERT_TRUE(PollUntilTrue(owned)) << "the silent player did not take its name";
    Start({}, ForPlayer({{"SDL_AUDIODRIVER", "dummy"}}));  // with sound, so that other players are read
    // sd-bus's own timeout would hold the first frame for 25 s.
    EXPECT_TRUE(PollUntilTrue([&] { return LastDrawnFrames(log_).frames > 0; }, {.deadline = std::chrono::seconds(10)}))
        << LogText(log_);
}

// Without the services, or without a system bus at all, each rule that cannot hold is said once
// and the wallpaper draws on; UPower started later is followed from then on.
TEST_F(IdleRulesRender, MissingServicesLeaveTheirRulesOff) {
    Start({"--silent"}, ForPlayer());
    EXPECT_TRUE(Says("no UPower on the system bus: the battery rule is off until it starts"));
    EXPECT_TRUE(Says("no power profiles on the system bus: the power-saver rule is off until they start"));
    EXPECT_TRUE(Says("no logind on the system bus: the lock and sleep rules are off"));
    EXPECT_TRUE(DrawsOn(log_));
    // OnBattery is true from the moment this service starts, so the wallpaper has to read the
    // state when the name appears and not just wait for a change.
    upower_ = Mock(system_, {"--template", "upower", "--parameters", "{\"OnBattery\": true}"}, "org.freedesktop.UPower");
    EXPECT_TRUE(Says("paused: on battery")) << "UPower started after the wallpaper";
    EXPECT_TRUE(StopsDrawing(log_));

    player_.reset();
    std::filesystem::remove(log_);
    // Names a socket that nobody made. The UPower mock still says on battery, but on a bus this
    // run cannot reach, so drawing on shows that the rule is really off.
    Start({"--silent"}, ForPlayer({{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (directory_ / "no-bus")}}));
    EXPECT_TRUE(Says("no system bus \\(.*\\): the battery, power-profile, lock and sleep rules are off"));
    EXPECT_TRUE(DrawsOn(log_));
}

}  // namespace
