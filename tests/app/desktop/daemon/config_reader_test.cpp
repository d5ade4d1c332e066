// The daemon's config read from TOML: good configs give their model, bad ones every error with
// its file, line, column and key path; the default path from the environment.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/daemon/config_example.h"
#include "app/desktop/daemon/config_reader.h"
#include "platform/files/file_io.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;

// Feeds TOML text to ReadConfigText under the made-up name c.toml and compares the whole outcome:
// the model for good text, the full list of error lines for bad text. Read serves the first kind
// and ErrorLines the second, and both rest on this fixed base, whose first path stands for ~ and
// whose second is the folder relative paths start from. Later tests go through real files in a
// temporary folder, where the base comes from the file's own path, and through DefaultConfigPath,
// which takes the environment's values as plain arguments, so no test has to change the process's
// environment.
const PathBase kBase{"/home/ada", "/etc/lumoraplay"};

// Keeps the reader's order, so comparing with an expected vector checks the number and sequence of
// the errors as well as their words.
std::vector<std::string> ErrorLines(const ConfigReading& reading) {
    std::vector<std::string> lines;
    for (const ConfigError& error : reading.errors) lines.push_back(error.Text());
    return lines;
}

// For text that should be good. Errors are recorded with EXPECT, since a fatal ASSERT cannot be
// used in a function that returns a value; the default config then lets the caller carry on, so a
// failed reading may also show up as a second, follow-on mismatch.
DaemonConfig Read(const std::string& text) {
    const ConfigReading reading = ReadConfigText(text, "c.toml", kBase);
    EXPECT_TRUE(reading.errors.empty()) << ::testing::PrintToString(ErrorLines(reading));
    return reading.config.value_or(DaemonConfig{});
}

// The expected model is compared as a whole, so a key that wrongly changed some other setting
// would fail the case too.
struct GoodConfig {
    const char* what;
    const char* text;
    DaemonConfig expected;
};

// For cases about settings alone: outputs and playlists stay empty, and so do the library folders,
// which are left to their default.
DaemonConfig WithSettings(GlobalSettings settings) { return {settings, {}, {}}; }

// The expected values also pin the defaults: 30 fps, volume 100, no scaling chosen, render scale
// 1, and for a playlist 600 s, sequential order and a transition of 1. Changing a default means
// changing these cases. In the playlist case "1h30m" becomes 3600 + 1800 = 5400 s, "rel/a.scene"
// gains /etc/lumoraplay, a lone "~" becomes /home/ada, and "/srv/Night" stays as written. Whole
// numbers such as fps = 1000 are accepted where the model holds a fraction.
TEST(ConfigReader, GoodConfigsGiveTheirModel) {
    const GoodConfig cases[] = {
        {"an empty file: the wallpaper's defaults, no output", "", {}},
        {"every setting",
         "fps = 59.5\nvolume = 0\nsilent = true\nscaling = \"fill\"\npause_when_covered = false\nrender_scale = 0.5\n"
         "covered_by = \"maximised\"\nany_monitor = true\n",
         WithSettings({59.5, true, 0, PictureScaling::Fill, false, 0.5, {CoveringWindows::FullScreenOrMaximised, true}})},
        {"the ends of the ranges, a whole fps", "fps = 1000\nvolume = 100\nrender_scale = 0.25\n",
         WithSettings({1000.0, false, 100, std::nullopt, true, 0.25})},
        {"a whole render scale", "render_scale = 1\n", WithSettings({30.0, false, 100, std::nullopt, true, 1.0})},
        {"the idle rules",
         "on_battery = \"reduce\"\nbattery_below = 20\npause_in_power_saver = false\npause_when_locked = false\n"
         "fade_for_other_players = false\nmute = true\n",
         WithSettings({30.0, false, 100, std::nullopt, true, 1.0, {},
                       {.onBattery = BatteryRule::Reduce, .batteryBelowPercent = 20.0, .pauseInPowerSaver = false,
                        .pauseWhenLocked = false, .fadeForOtherPlayers = false, .mute = true}})},
        {"outputs and a playlist, paths from home, the file's folder or as written",
         R"([output."HDMI-1"]
scene = "~/Scenes/harbour.scene"
[output."*"]
playlist = "late night"
[playlist."late night"]
items = ["rel/a.scene", "/srv/Night", "~"]
interval = "1h30m"
order = "shuffle"
transition = 0
)",
         {{},
          {{"HDMI-1", {"/home/ada/Scenes/harbour.scene", ""}}, {"*", {"", "late night"}}},
          {{"late night", {{"/etc/lumoraplay/rel/a.scene", "/srv/Night", "/home/ada"}, 5400s, PlaylistOrder::Shuffle, 0.0}}}}},
        {"inline tables, the playlist defaults",
         "output = { DP-2 = { playlist = \"p\" } }\nplaylist = { p = { items = [\"/a.scene\"] } }\n",
         {{}, {{"DP-2", {"", "p"}}}, {{"p", {{"/a.scene"}, 600s, PlaylistOrder::Sequential, 1.0}}}}},
        {"a transition as long as the interval", "[playlist.p]\nitems = [\"/a\"]\ninterval = \"90s\"\ntransition = 60\n",
         {{}, {}, {{"p", {{"/a"}, 90s, PlaylistOrder::Sequential, 60.0}}}}},
        {"the settings app's library folders", "[library]\nfolders = [\"~/Scenes\", \"art\"]\n",
         {{}, {}, {}, {"/home/ada/Scenes", "/etc/lumoraplay/art"}}},
    };
    for (const GoodConfig& good : cases) {
        SCOPED_TRACE(good.what);
        EXPECT_EQ(Read(good.text), good.expected);
    }
}

// An exact name wins over the star, here for HDMI-1, and the star answers for DP-1, which has no
// rule. Without a star an unlisted output gets a null pointer, so callers must check before using
// the rule; the ASSERT lines do so here.
TEST(ConfigReader, AnOutputTakesItsOwnRuleElseTheStarRule) {
    const DaemonConfig config = Read("[output.\"HDMI-1\"]\nscene = \"/a.scene\"\n[output.\"*\"]\nscene = \"/b.scene\"\n");
    ASSERT_NE(config.RuleFor("HDMI-1"), nullptr);
    EXPECT_EQ(config.RuleFor("HDMI-1")->scene, "/a.scene");
    ASSERT_NE(config.RuleFor("DP-1"), nullptr);
    EXPECT_EQ(config.RuleFor("DP-1")->scene, "/b.scene");
    EXPECT_EQ(Read("[output.\"HDMI-1\"]\nscene = \"/a.scene\"\n").RuleFor("DP-1"), nullptr);
}

TEST(ConfigReader, DurationsAreWholeHoursMinutesAndSecondsInThatOrder) {
    // Parts add up and a zero part is allowed: "1h0m5s" is 3600 + 0 + 5 = 3605 s. 1s and 168h are
    // the two ends of the accepted range, both included.
    const std::pair<const char*, std::chrono::seconds> good[] = {
        {"90s", 90s}, {"10m", 600s}, {"1h30m", 5400s}, {"1h0m5s", 3605s}, {"1s", 1s}, {"168h", 168h}, {"2h", 2h}};
    for (const auto& [text, seconds] : good) {
        SCOPED_TRACE(text);
        // The transition is set to 0 so that the rule against one longer than its interval cannot
        // interfere with the shortest durations.
        EXPECT_EQ(Read(std::string("[playlist.p]\nitems = [\"/a\"]\ntransition = 0\ninterval = \"") + text + "\"\n").playlists["p"].interval,
                  seconds);
    }
    // Two different refusals are told apart. Text that does not parse gets this message, including
    // parts out of order, a repeated unit, a capital M, a bare number and a count of ten digits; a
    // well-formed duration outside 1s to 168h gets the range message instead.
    const std::string notADuration = R"(expected a duration such as "10m", "90s" or "1h30m", not )";
    const std::pair<const char*, std::string> bad[] = {
        {"\"\"", notADuration + "\"\""},       {"\"10\"", notADuration + "\"10\""},
        {"\"m\"", notADuration + "\"m\""},     {"\"1.5h\"", notADuration + "\"1.5h\""},
        {"\"30m1h\"", notADuration + "\"30m1h\""}, {"\"1h1h\"", notADuration + "\"1h1h\""},
        {"\"10 m\"", notADuration + "\"10 m\""}, {"\"-5s\"", notADuration + "\"-5s\""},
        {"\"10M\"", notADuration + "\"10M\""},   {"\"1234567890s\"", notADuration + "\"1234567890s\""},
        {"600", notADuration + "600"},
        {"\"0s\"", "expected a duration from 1s to 168h, not \"0s\""},
        {"\"169h\"", "expected a duration from 1s to 168h, not \"169h\""},
    };
    // The values are raw TOML with their own quotes, which is how the unquoted 600 can be tried as
    // an integer.
    for (const auto& [value, message] : bad) {
        SCOPED_TRACE(value);
        const ConfigReading reading = ReadConfigText(std::string("[playlist.p]\nitems = [\"/a\"]\ninterval = ") + value + "\n", "c.toml", kBase);
        // The place is fixed because "interval = " takes 11 characters on the third line, so the
        // value starts at column 12. Exactly one error is expected: a refused interval brings no
        // further complaint about the transition.
        EXPECT_EQ(ErrorLines(reading), std::vector<std::string>{"c.toml:3:12: playlist.p.interval: " + message});
    }
}

// The text is a std::string because the last case is put together at run time.
struct BadConfig {
    std::string text;
    std::vector<std::string> errors;
};

// Errors are expected in the order of their places in the text, and one bad key does not hide the
// next; broken TOML syntax is the exception, giving a single parser message without a key path. A
// suggestion appears for near misses such as "fsp", not for "wallpaper". Volume 50.0 is refused
// although it prints as 50, because a whole number must be written as one. Item indexes count from
// 0. A playlist that is itself malformed still counts as named, so an output that refers to it
// adds no second error.
TEST(ConfigReader, BadConfigsNameEveryErrorWithItsPlaceAndKey) {
    std::vector<BadConfig> cases = {
        {"fps = [1,\n", {"c.toml:1:11: Error while parsing array: encountered end-of-file"}},
        {"fps = 30\nfps = 40\n", {"c.toml:2:7: Error while parsing key-value pair: cannot redefine existing integer 'fps'"}},
        {"fsp = 30\nFps = 30\nwallpaper = 1\n",
         {"c.toml:1:1: fsp: unknown key; did you mean \"fps\"?", "c.toml:2:1: Fps: unknown key; did you mean \"fps\"?",
          "c.toml:3:1: wallpaper: unknown key"}},
        {"fps = 1000.5\nvolume = 101\nsilent = \"yes\"\nscaling = \"fil\"\npause_when_covered = 1\n",
         {"c.toml:1:7: fps: expected a number from 0 to 1000, not 1000.5",
          "c.toml:2:10: volume: expected a whole number from 0 to 100, not 101",
          "c.toml:3:10: silent: expected true or false, not \"yes\"",
          "c.toml:4:11: scaling: expected \"stretch\", \"fit\" or \"fill\", not \"fil\"; did you mean \"fill\"?",
          "c.toml:5:22: pause_when_covered: expected true or false, not 1"}},
        {"fps = nan\nvolume = 50.0\nscaling = 2\ncovered_by = \"maximized\"\nany_monitor = \"yes\"\n",
         {"c.toml:1:7: fps: expected a number from 0 to 1000, not nan",
          "c.toml:2:10: volume: expected a whole number from 0 to 100, not 50",
          "c.toml:3:11: scaling: expected \"stretch\", \"fit\" or \"fill\", not 2",
          "c.toml:4:14: covered_by: expected \"fullscreen\" or \"maximised\", not \"maximized\"; did you mean \"maximised\"?",
          "c.toml:5:15: any_monitor: expected true or false, not \"yes\""}},
        {"render_scale = 0.2\nrender-scale = 1\n",
         {"c.toml:1:16: render_scale: expected a number from 0.25 to 1, not 0.2",
          "c.toml:2:1: \"render-scale\": unknown key; did you mean \"render_scale\"?"}},
        {"render_scale = \"half\"\n", {"c.toml:1:16: render_scale: expected a number from 0.25 to 1, not \"half\""}},
        {"on_battery = \"pasue\"\nbattery_below = 0\nmute = 1\n",
         {"c.toml:1:14: on_battery: expected \"pause\", \"reduce\" or \"ignore\", not \"pasue\"; did you mean \"pause\"?",
          "c.toml:2:17: battery_below: expected a number from 1 to 100, not 0",
          "c.toml:3:8: mute: expected true or false, not 1"}},
        {"[output.\"HDMI-1\"]\nplaylist = \"nite\"\n[playlist.night]\nitems = [\"/a\"]\n",
         {"c.toml:2:12: output.\"HDMI-1\".playlist: no playlist named \"nite\"; did you mean \"night\"?"}},
        {"[output.\"HDMI-1\"]\nplaylist = \"weekend\"\n", {"c.toml:2:12: output.\"HDMI-1\".playlist: no playlist named \"weekend\""}},
        {"[output.DP-1]\nscene = \"/a\"\nplaylist = \"p\"\n[output.\"*\"]\nsceen = \"/b\"\n[playlist.p]\nitems = [\"/a\"]\n",
         {"c.toml:1:1: output.\"DP-1\": names both a scene and a playlist; give one",
          "c.toml:4:1: output.\"*\": names neither a scene nor a playlist",
          "c.toml:5:1: output.\"*\".sceen: unknown key; did you mean \"scene\"?"}},
        {"output = \"HDMI-1\"\nplaylist = 3\n",
         {"c.toml:1:10: output: expected a table of outputs, not \"HDMI-1\"",
          "c.toml:2:12: playlist: expected a table of playlists, not 3"}},
        {"[[output]]\nscene = \"/a\"\n", {"c.toml:1:1: output: expected a table of outputs, not an array"}},
        {"[output]\nHDMI-1 = \"/a.scene\"\n\"\" = { scene = \"/a\" }\n",
         {"c.toml:2:10: output.\"HDMI-1\": expected a table with scene or playlist, not \"/a.scene\"",
          "c.toml:3:1: output.\"\": an output needs a name (or \"*\" for any other)"}},
        {"[playlist.p]\nitems = [\"~/a\", 3, \"~bob/x\", \"\", \"a\\u0000b\"]\norder = \"shufle\"\ntransition = 61\nlength = 1\n",
         {"c.toml:2:17: playlist.p.items[1]: expected a path, not 3",
          "c.toml:2:20: playlist.p.items[2]: only ~/ is expanded, not another user's home: write the whole path",
          "c.toml:2:30: playlist.p.items[3]: expected a path, not an empty string",
          "c.toml:2:34: playlist.p.items[4]: a path cannot hold a NUL character",
          "c.toml:3:9: playlist.p.order: expected \"sequential\" or \"shuffle\", not \"shufle\"; did you mean \"shuffle\"?",
          "c.toml:4:14: playlist.p.transition: expected a number from 0 to 60, not 61",
          "c.toml:5:1: playlist.p.length: unknown key"}},
        {"[playlist.p]\ninterval = \"1m\"\n[playlist.q]\nitems = []\n[playlist.r]\nitems = \"/a\"\ninterval = \"30s\"\ntransition = 45\n",
         {"c.toml:1:1: playlist.p.items: missing: a playlist lists at least one document or folder",
          "c.toml:4:9: playlist.q.items: expected at least one document or folder",
          "c.toml:6:9: playlist.r.items: expected an array of documents and folders, not \"/a\"",
          "c.toml:8:14: playlist.r.transition: 45 seconds is longer than the interval, 30s"}},
        {"playlist.night = \"x\"\n[output.\"*\"]\nplaylist = \"night\"\n",
         {"c.toml:1:18: playlist.night: expected a table with items, interval, order and transition, not \"x\""}},
        {"[library]\nfolders = \"/a\"\nfolder = []\n",
         {"c.toml:2:11: library.folders: expected an array of folders, not \"/a\"",
          "c.toml:3:1: library.folder: unknown key; did you mean \"folders\"?"}},
        {"scaling = \"\\u001b[31m\"\n", {"c.toml:1:11: scaling: expected \"stretch\", \"fit\" or \"fill\", not \"\\x1b[31m\""}},
    };
    // A long value is shown cut, never inside a character.
    const std::string x63(63, 'x');
    // In UTF-8 the accented letter takes two bytes, the 64th and 65th of this value. The expected
    // text stops after the 63rd, so neither half of the letter is left in front of the dots.
    cases.push_back({"scaling = \"" + x63 + "\u00e9 and more\"\n",
                     {"c.toml:1:11: scaling: expected \"stretch\", \"fit\" or \"fill\", not \"" + x63 + "...\""}});
    for (const BadConfig& bad : cases) {
        SCOPED_TRACE(bad.text);
        const ConfigReading reading = ReadConfigText(bad.text, "c.toml", kBase);
        // A single error is enough to withhold the whole config; no partly read model is handed
        // back.
        EXPECT_FALSE(reading.config);
        EXPECT_EQ(ErrorLines(reading), bad.errors);
    }
}

// An empty home stands for HOME not being set. The same key with a relative path still reads, so a
// missing home is an error just when a path asks for it.
TEST(ConfigReader, HomeIsNeededOnlyForPathsThatStartWithTilde) {
    const PathBase homeless{"", "/etc"};
    EXPECT_EQ(ErrorLines(ReadConfigText("[output.\"*\"]\nscene = \"~/a.scene\"\n", "c.toml", homeless)),
              std::vector<std::string>{"c.toml:2:9: output.\"*\".scene: HOME is not set, so ~ cannot be expanded"});
    EXPECT_TRUE(ReadConfigText("[output.\"*\"]\nscene = \"a.scene\"\n", "c.toml", homeless).config);
}

// The counts are those of the example's own outputs and playlists, so adding or removing one there
// means changing them here.
TEST(ConfigReader, TheShippedExampleReads) {
    const ConfigReading reading = ReadConfigText(ConfigExampleText(), "config.example.toml", kBase);
    ASSERT_TRUE(reading.config) << ::testing::PrintToString(ErrorLines(reading));
    EXPECT_EQ(reading.config->outputs.size(), 2u);
    EXPECT_EQ(reading.config->playlists.size(), 2u);
}

TEST(ConfigReader, AFileTakesRelativePathsFromItsFolderAndIsRefusedWhenTooLargeOrMissing) {
    test_support::TemporaryDirectory folder;
    std::string error;
    const std::string text = "[output.\"*\"]\nscene = \"a.scene\"\n";
    // WriteWholeFile takes bytes, so the text is viewed as such in place; the span only borrows
    // from the string, which outlives the call.
    ASSERT_TRUE(platform::WriteWholeFile(folder / "config.toml", std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error));
    // No base is passed: the expected path below shows that "a.scene" is resolved against the
    // folder the config lies in, not the working directory.
    const ConfigReading reading = ReadConfigFile(folder / "config.toml");
    ASSERT_TRUE(reading.config) << ::testing::PrintToString(ErrorLines(reading));
    EXPECT_EQ(reading.config->outputs.at("*").scene, folder / "a.scene");

    // One byte over the limit. A run of # is a valid TOML comment, so size is the only ground for
    // refusing this file.
    const std::vector<std::uint8_t> large(kLargestConfigBytes + 1, '#');
    ASSERT_TRUE(platform::WriteWholeFile(folder / "large.toml", large, error));
    EXPECT_EQ(ErrorLines(ReadConfigFile(folder / "large.toml")),
              std::vector<std::string>{folder / "large.toml" + " is larger than 1 MiB: too large for a config"});
    // Like the size error above, this one carries no line, column or key, as the failure belongs
    // to the file and not to a place in it.
    EXPECT_EQ(ErrorLines(ReadConfigFile(folder / "missing.toml")),
              std::vector<std::string>{"cannot open " + folder / "missing.toml" + ": No such file or directory"});
}

// An empty variable counts as unset, and a relative XDG_CONFIG_HOME is passed over in favour of
// HOME. With neither usable there is no default path at all, which callers see as an empty
// optional. An absolute XDG_CONFIG_HOME needs no HOME.
TEST(ConfigPath, IsUnderAnAbsoluteXdgConfigHomeElseUnderHome) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"/xdg", "/home/ada", "/xdg/lumoraplay/config.toml"},
        {"/xdg", nullptr, "/xdg/lumoraplay/config.toml"},
        {nullptr, "/home/ada", "/home/ada/.config/lumoraplay/config.toml"},
        {"", "/home/ada", "/home/ada/.config/lumoraplay/config.toml"},
        {"relative/xdg", "/home/ada", "/home/ada/.config/lumoraplay/config.toml"},
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // Null stands for an unset variable and must be replaced before the strings are joined,
        // since building a std::string from a null pointer is undefined.
        SCOPED_TRACE(std::string(c.xdgConfigHome ? c.xdgConfigHome : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(DefaultConfigPath(c.xdgConfigHome, c.home), c.expected);
    }
}

}  // namespace
