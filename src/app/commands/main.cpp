// lumoraplay: the player's command line.
//
//   lumoraplay                      plays the document this executable carries
//   lumoraplay [play] DOCUMENT      plays a document file
//   lumoraplay render DOCUMENT -o OUT.png|OUT.webm|OUT.mp4
//   lumoraplay inspect DOCUMENT
//   lumoraplay export DOCUMENT -o DIR
//   lumoraplay build SCENE.json -o DOCUMENT
//   lumoraplay pack DOCUMENT -o PLAYER
//   lumoraplay wallpaper [DOCUMENT]
//   lumoraplay screensaver [DOCUMENT] [-root | -window-id ID]
//   lumoraplay thumbnail INPUT OUTPUT [SIZE]
//   lumoraplay config --example | --check [FILE] | --path
//   lumoraplay ctl status|pause|resume|toggle|next|previous|set|volume|mute|reload
//   lumoraplay daemon [--config FILE] [--gnome-shell]
//   lumoraplay frames --channel FD --size WxH [DOCUMENT | --playlist FOLDER]

#include <iostream>
#include <new>
#include <string>
#include <tuple>

#include <CLI/CLI.hpp>

#include "app/commands/autostart_command.h"
#include "app/commands/build_command.h"
#include "app/commands/config_command.h"
#include "app/commands/ctl_command.h"
#include "app/commands/daemon_command.h"
#include "app/commands/export_command.h"
#include "app/commands/frames_command.h"
#include "app/commands/inspect_command.h"
#include "app/commands/pack_command.h"
#include "app/commands/play_command.h"
#include "app/commands/render_command.h"
#include "app/commands/screensaver_command.h"
#include "app/commands/thumbnail_command.h"
#include "app/commands/wallpaper_command.h"
#include "app/desktop/daemon/daemon_config.h"
#include "platform/text/shown_text.h"

namespace {

// Marks a command line that cannot be obeyed, whether the parser refuses it or a check in Run
// does. A command that was understood and then failed gives 1.
constexpr int kUsageError = 2;

constexpr const char* kKeysHelp =
    "Keys while playing: F11 or f full screen on and off, Escape leave full screen, space pause and resume, "
    "m mute, 9 and 0 music volume down and up, q quit.";

// A CLI11 check that accepts "WxH" (and "WxH+X+Y" when `withPosition`).
CLI::Validator GeometryCheck(bool withPosition) {
    return CLI::Validator(
        [withPosition](std::string& text) -> std::string {
            // CLI11 reads an empty result as acceptance and anything else as the error to show.
            // The parsed geometry is thrown away here; Finish or SizeOption parses the same text
            // again once the whole command line is accepted.
            if (ParseWindowGeometry(text, withPosition)) return {};
            return withPosition ? "expected WIDTHxHEIGHT[+X+Y], sides 1 to 16383" : "expected WIDTHxHEIGHT, sides 1 to 16383";
        },
        withPosition ? "WxH[+X+Y]" : "WxH");
}

// A CLI11 check for a finite number within `range`: unlike a plain range it refuses NaN, which
// compares false with both ends.
CLI::Validator FiniteRange(NumberRange range) {
    // Captured by value below, because the validator is stored with its option and runs long after
    // this function has returned.
    const std::string shown = CLI::detail::to_string(range.low) + " to " + CLI::detail::to_string(range.high);
    return CLI::Validator(
        [range, shown](std::string& text) -> std::string {
            double value = 0.0;
            std::size_t used = 0;
            try {
                value = std::stod(text, &used);
            } catch (const std::exception&) {
                // stod throws both for text that is no number and for one too large for a double,
                // such as 1e999; both get this message.
                return "expected a number, not " + text;
            }
            // stod stops at the first character it cannot use, so the count shows leftovers:
            // "30fps" uses 2 of 5 characters and is refused. NaN does parse, and is left for the
            // range to refuse.
            if (used != text.size() || !range.Holds(value)) return "expected a number from " + shown + ", not " + text;
            return {};
        },
        "NUMBER in [" + CLI::detail::to_string(range.low) + " - " + CLI::detail::to_string(range.high) + "]");
}

// The check of --volume: a whole number within kVolumePercentRange.
CLI::Validator VolumeRange() {
    // The casts choose CLI11's check for int. With the range's own floating type, 50.5 would pass
    // the check.
    return CLI::Range(static_cast<int>(kVolumePercentRange.low), static_cast<int>(kVolumePercentRange.high));
}

// --render-scale, for the commands that draw into windows.
void AddRenderScaleOption(CLI::App& command, double& renderScale) {
    // Bound by reference, as the options here are: parsing writes straight into the caller's
    // variable, which must therefore outlive the parse. Left out on the command line, the variable
    // keeps its default.
    command.add_option("--render-scale", renderScale,
                       "Draw at this fraction of the window's size, 0.25 to 1, scaled up to it (default 1: full size)")
        ->check(FiniteRange(kRenderScaleRange));
}

// The idle rules' options: power and sound for every window command that plays on its own, the
// session's lock and blanking where the screen is not locked already (`sessionRules`).
void AddIdleOptions(CLI::App& command, std::string& onBattery, IdleRules& rules, bool sessionRules) {
    // The rule is kept as text and checked here; the command's Finish turns it into a BatteryRule.
    // The other idle options write straight into `rules`.
    command
        .add_option("--on-battery", onBattery,
                    "pause, reduce or ignore: on battery, stand still, draw at most 10 fps at half scale, or go on (default pause)")
        ->check([](const std::string& text) { return ParseBatteryRule(text) ? std::string() : "expected pause, reduce or ignore, not " + text; },
                "RULE");
    command.add_option("--battery-below", rules.batteryBelowPercent,
                       "The battery rule holds only while the charge is below this percentage (default 100: always)")
        ->check(FiniteRange(kBatteryPercentRange));
    // The "!" makes the second spelling set the flag to false, so one bool serves both. With
    // neither given, the default from IdleRules stands.
    command.add_flag("--pause-in-power-saver,!--no-pause-in-power-saver", rules.pauseInPowerSaver,
                     "Stand still while the power-saver profile is on (default on)");
    // The screensaver passes false: it is at work precisely while the session is locked or idle,
    // and a pause for that would leave it standing still.
    if (sessionRules) {
        command.add_flag("--pause-when-locked,!--no-pause-when-locked", rules.pauseWhenLocked,
                         "Stand still while the session is locked or the screen blanked (default on)");
    }
    command.add_flag("--fade-for-other-players,!--no-fade-for-other-players", rules.fadeForOtherPlayers,
                     "Fade the music out while another media player plays (default on)");
    command.add_flag("--mute", rules.mute, "No sound from any monitor's music");
}

// What the parser fills for playing in a window. The document and the geometry are held as text,
// where empty means not given, until Finish moves them into `options`.
struct PlayArguments {
    std::string document;
    std::string window;
    PlayOptions options;
};

// Registered twice, for the bare program and for `play`, each time with its own PlayArguments, so
// that values given before the subcommand do not mix with those given after it.
void AddPlayOptions(CLI::App& command, PlayArguments& arguments) {
    command.add_option("DOCUMENT", arguments.document, "The scene document (default: the one this program carries)");
    command.add_option("--window", arguments.window, "Window size and position")->check(GeometryCheck(true));
    command.add_flag("--fullscreen", arguments.options.fullscreen, "Cover the whole screen");
    command.add_option("--fps", arguments.options.framesPerSecond, "Frame-rate cap; 0 renders then sleeps 10 ms")
        ->check(FiniteRange(kFramesPerSecondRange));
    AddRenderScaleOption(command, arguments.options.renderScale);
    command.add_flag("--silent", arguments.options.audio.silent, "Play no sound at all");
    command.add_option("--volume", arguments.options.audio.volumePercent, "Music volume, 0 to 100 (default 100)")
        ->check(VolumeRange());
    command.add_flag("--no-dialog", arguments.options.noDialog, "Report a document that cannot be played on standard error only");
    command.add_flag("--quiet", arguments.options.quiet, "Say nothing about pictures that do not load or missing sound");
    command.footer(kKeysHelp);
}

// Must run after parsing. Empty texts leave the optional fields unset, which for the document
// means the one the program carries. The geometry has already passed GeometryCheck, so parsing it
// again gives a value.
PlayOptions Finish(PlayArguments& arguments) {
    if (!arguments.document.empty()) arguments.options.document = arguments.document;
    if (!arguments.window.empty()) arguments.options.window = ParseWindowGeometry(arguments.window, true);
    return arguments.options;
}

// A CLI11 check for an X window id, decimal or 0x hexadecimal.
CLI::Validator WindowIdCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Here and in the two checks below, the parser that Finish uses later also decides
            // what is accepted, so the check and the conversion cannot drift apart.
            return ParseWindowId(text) ? std::string() : "expected an X window id (decimal or 0x hexadecimal), not " + text;
        },
        "ID");
}

// A CLI11 check for --scaling's words.
CLI::Validator ScalingCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParsePictureScaling(text) ? std::string() : "expected stretch, fit or fill, not " + text;
        },
        "stretch|fit|fill");
}

// A CLI11 check for --covered-by's words.
CLI::Validator CoveringWindowsCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseCoveringWindows(text) ? std::string() : "expected fullscreen or maximised, not " + text;
        },
        "fullscreen|maximised");
}

struct WallpaperArguments {
    std::string document;
    std::string windowId;
    std::string scaling;  // empty: each layer's own
    // The defaults here and for the battery are written out from the option structs' own defaults,
    // since Finish parses these texts even when the user gave none. A changed default in a struct
    // carries over by itself.
    std::string coveredBy = CoveringWindowsName(CoverRule().coveredBy);
    std::string layer = "background";
    std::string onBattery = BatteryRuleName(IdleRules().onBattery);
    bool installAutostart = false;
    WallpaperOptions options;
};

CLI::App* AddWallpaperCommand(CLI::App& app, WallpaperArguments& arguments) {
    WallpaperOptions& options = arguments.options;
    auto* command = app.add_subcommand("wallpaper", "Play a document as the desktop's background (X11 or Wayland).");
    command->add_option("DOCUMENT", arguments.document, "The scene document (default: the one this program carries)");
    auto* output = command->add_option("--output", options.outputs, "Only this monitor (a RandR monitor or output name, or a Wayland output name); repeatable");
    auto* span = command->add_flag("--span", options.span, "One window over every monitor");
    auto* windowId = command->add_option("--window-id", arguments.windowId, "Draw into this existing X window")->check(WindowIdCheck());
    auto* root = command->add_flag("--root", options.root, "Draw into the root window");
    // CLI11 makes an exclusion hold both ways, so these three statements cover all six pairs of
    // --output, --span, --window-id and --root: a wallpaper has one way of choosing where it
    // draws.
    span->excludes(output);
    windowId->excludes(output)->excludes(span)->excludes(root);
    root->excludes(output)->excludes(span);
    command
        ->add_option("--scaling", arguments.scaling,
                     "stretch, fit or fill: the picture fills the window ignoring its aspect, keeps its aspect inside "
                     "black bars, or keeps its aspect and covers the window, cropped evenly (default: as the "
                     "document's layers do)")
        ->check(ScalingCheck());
    command->add_option("--fps", options.framesPerSecond, "Frame-rate cap (default 30); 0 renders then sleeps 10 ms")
        ->check(FiniteRange(kFramesPerSecondRange));
    AddRenderScaleOption(*command, options.renderScale);
    command->add_option("--layer", arguments.layer, "On Wayland: background (default), bottom, top or overlay")
        ->check([](const std::string& text) { return ParseLayer(text) ? std::string() : "expected background, bottom, top or overlay, not " + text; },
                "LAYER");
    command->add_flag("--verbose", options.verbose, "Say how the frames reach the screen");
    command->add_flag("--pause-when-covered,!--no-pause", options.pauseWhenCovered,
                      "Stop drawing a monitor while a window covers it, or its window is covered or unmapped (default on)");
    command->add_option("--covered-by", arguments.coveredBy,
                        "fullscreen or maximised: the windows that cover the monitor they are on (default fullscreen; "
                        "maximised counts both)")
        ->check(CoveringWindowsCheck());
    command->add_flag("--any-monitor", options.cover.anyMonitor, "One monitor covered pauses every monitor");
    AddIdleOptions(*command, arguments.onBattery, options.idle, true);
    command->add_flag("--silent", options.audio.silent, "Play no sound at all");
    command->add_option("--volume", options.audio.volumePercent, "Music volume, 0 to 100 (default 100)")->check(VolumeRange());
    command->add_flag("--quiet", options.quiet, "Say nothing about pictures that do not load or missing sound");
    // The entry repeats this wallpaper at a later login. An X window id belongs to the running
    // session, so it cannot be combined with this; the root window is excluded too.
    command->add_flag("--install-autostart", arguments.installAutostart,
                      "Write the autostart entry that starts this wallpaper at login, and print its path")
        ->excludes(windowId)
        ->excludes(root);
    return command;
}

WallpaperOptions Finish(WallpaperArguments& arguments) {
    if (!arguments.document.empty()) arguments.options.document = arguments.document;
    // Stays unset without --window-id, so the window to draw into is chosen by the other options.
    if (!arguments.windowId.empty()) arguments.options.windowId = ParseWindowId(arguments.windowId);
    if (!arguments.scaling.empty()) arguments.options.scaling = ParsePictureScaling(arguments.scaling);
    // The text has passed its check or is the default, so value_or is a fallback that keeps the
    // expression valid and not a way to accept a wrong word. The same goes for the two lines after
    // it.
    arguments.options.cover.coveredBy = ParseCoveringWindows(arguments.coveredBy).value_or(CoveringWindows::FullScreen);
    arguments.options.layer = ParseLayer(arguments.layer).value_or(os::desktop::WaylandLayer::Background);
    arguments.options.idle.onBattery = ParseBatteryRule(arguments.onBattery).value_or(BatteryRule::Pause);
    return arguments.options;
}

// A packed player's --wallpaper: its document, frame rate (30 unless given), sound and warnings.
WallpaperOptions WallpaperFrom(const PlayOptions& play) {
    WallpaperOptions options;
    options.document = play.document;
    // A rate of 0 is not passed on, so the wallpaper's own default cap stays in force. Options
    // that concern a window, such as its geometry and full screen, are not carried over either.
    if (play.framesPerSecond > 0.0) options.framesPerSecond = play.framesPerSecond;
    options.renderScale = play.renderScale;
    options.audio = play.audio;
    options.quiet = play.quiet;
    return options;
}

// A smaller set than the wallpaper's: without layer, scaling or covering windows, those fields of
// `options` keep their defaults.
struct ScreensaverArguments {
    std::string document;
    std::string windowId;
    std::string onBattery = BatteryRuleName(IdleRules().onBattery);
    WallpaperOptions options;
};

// The options of a screensaver daemon's display hacks, which use one dash.
CLI::App* AddScreensaverCommand(CLI::App& app, ScreensaverArguments& arguments) {
    WallpaperOptions& options = arguments.options;
    auto* command = app.add_subcommand(
        "screensaver", "Play a document as a screensaver (X11): full screen on every monitor until a key, a click or a "
                       "movement of the mouse; or in the window a screensaver daemon gives (XSCREENSAVER_WINDOW). -root and "
                       "-window-id, as daemons write them, stand for --root and --window-id.");
    command->add_option("DOCUMENT", arguments.document, "The scene document (default: the one this program carries)");
    auto* windowId = command->add_option("--window-id", arguments.windowId, "Draw into this existing X window")
                         ->check(WindowIdCheck());
    command->add_flag("--root", options.root, "Draw into the root window (or the daemon's, when it names one)")
        ->excludes(windowId);
    command->add_option("--fps", options.framesPerSecond, "Frame-rate cap (default 30); 0 renders then sleeps 10 ms")
        ->check(FiniteRange(kFramesPerSecondRange));
    AddRenderScaleOption(*command, options.renderScale);
    // Passes false for the session rules, so the options about a locked or blanked screen are not
    // offered under this command.
    AddIdleOptions(*command, arguments.onBattery, options.idle, false);
    command->add_flag("--silent", options.audio.silent, "Play no sound at all");
    command->add_option("--volume", options.audio.volumePercent, "Music volume, 0 to 100 (default 100)")->check(VolumeRange());
    command->add_flag("--quiet", options.quiet, "Say nothing about pictures that do not load or missing sound");
    return command;
}

WallpaperOptions Finish(ScreensaverArguments& arguments) {
    if (!arguments.document.empty()) arguments.options.document = arguments.document;
    if (!arguments.windowId.empty()) arguments.options.windowId = ParseWindowId(arguments.windowId);
    // Set here and not by an option: the screensaver shares WallpaperOptions with the wallpaper,
    // and this field tells the two apart.
    arguments.options.screensaver = true;
    arguments.options.idle.onBattery = ParseBatteryRule(arguments.onBattery).value_or(BatteryRule::Pause);
    return arguments.options;
}

// The size and interval are held in a form the parser can fill; Finish converts them into the
// request and the chrono type.
struct FramesArguments {
    std::string document;
    std::string playlist;
    std::string size;
    std::string scaling;
    std::string onBattery = BatteryRuleName(IdleRules().onBattery);
    // Finish copies this over FramesOptions' own interval whether or not --interval was given, so
    // the two defaults, both 600 seconds, have to be changed together.
    std::int64_t intervalSeconds = 600;
    FramesOptions options;
};

CLI::App* AddFramesCommand(CLI::App& app, FramesArguments& arguments) {
    WallpaperOptions& options = arguments.options.wallpaper;
    auto* command = app.add_subcommand(
        "frames", "Draw a document headless and hand its frames over shared memory to the program at the other end of "
                  "--channel (a desktop shell's wallpaper plugin starts it).");
    auto* document = command->add_option("DOCUMENT", arguments.document, "The scene document (default: the one this program carries)");
    // A playlist picks its own documents, so naming a single one beside it is refused as a usage
    // error.
    command->add_option("--playlist", arguments.playlist, "A folder whose scene documents play one after another")->excludes(document);
    command->add_option("--interval", arguments.intervalSeconds, "Seconds each playlist document stays (default 600)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{kLongestInterval.count()}));
    command->add_flag("--shuffle", arguments.options.shuffle, "Play the playlist in a random order");
    // The range only keeps the number plausible as a descriptor, from 0 to 1048576. Whether it is
    // open, and a socket of the right kind, is tested in RunFrames, which ends with status 1 if
    // not.
    command->add_option("--channel", arguments.options.request.channel, "The inherited socket the frames are announced on")
        ->required()
        ->check(CLI::Range(0, 1 << 20));
    command->add_option("--size", arguments.size, "Frame size")->required()->check(GeometryCheck(false));
    command->add_option("--fps", options.framesPerSecond, "Frame-rate cap (default 30); 0 renders then sleeps 10 ms")
        ->check(FiniteRange(kFramesPerSecondRange));
    command->add_option("--scaling", arguments.scaling, "stretch, fit or fill (default: as the document's layers do)")
        ->check(ScalingCheck());
    AddIdleOptions(*command, arguments.onBattery, options.idle, true);
    command->add_flag("--silent", options.audio.silent, "Play no sound at all");
    command->add_option("--volume", options.audio.volumePercent, "Music volume, 0 to 100 (default 100)")->check(VolumeRange());
    command->add_flag("--quiet", options.quiet, "Say nothing about pictures that do not load or missing sound");
    command->add_flag("--verbose", options.verbose, "Say where the frames go and why they stand still");
    return command;
}

FramesOptions Finish(FramesArguments& arguments) {
    FramesOptions& options = arguments.options;
    if (!arguments.document.empty()) options.wallpaper.document = arguments.document;
    if (!arguments.playlist.empty()) options.playlist = arguments.playlist;
    options.interval = std::chrono::seconds(arguments.intervalSeconds);
    if (!arguments.scaling.empty()) options.wallpaper.scaling = ParsePictureScaling(arguments.scaling);
    options.wallpaper.idle.onBattery = ParseBatteryRule(arguments.onBattery).value_or(BatteryRule::Pause);
    const std::optional<WindowGeometry> size = ParseWindowGeometry(arguments.size, false);
    // Dereferenced without a test: --size is required and has passed GeometryCheck(false), which
    // uses the same parser. If either were dropped from AddFramesCommand, this would read an empty
    // optional. The accepted sides run from 1 to 16383, so the casts lose nothing.
    options.request.width = static_cast<std::uint32_t>(size->width);
    options.request.height = static_cast<std::uint32_t>(size->height);
    return options;
}

std::optional<WindowGeometry> SizeOption(const std::string& text) {
    // Not given stays distinct from a size, so that the command can apply its own default. A text
    // that is there has passed GeometryCheck already.
    if (text.empty()) return std::nullopt;
    return ParseWindowGeometry(text, false);
}

// What is wrong with a render's request, beyond each option's own check; empty when nothing is.
// For a video, sets how many frames it has.
std::string RenderUsageProblem(RenderOptions& render, bool framesOrAtGiven, std::optional<double> duration) {
    const std::optional<RenderTarget> target = RenderTargetFor(render.output);
    if (!target) return "cannot tell what to write from the name " + platform::ShownText(render.output) + ": end it in .png, .webm or .mp4";
    if (target == RenderTarget::Pictures) {
        if (duration) return "--duration is for a video (.webm or .mp4); PNG files take --at and --frames";
        // Tries the name with number 0 to learn whether it has a usable number field: "out.png"
        // with --frames 10 is refused, as one name cannot hold ten pictures, while "out%04d.png"
        // passes. A single frame needs no field.
        if (render.frames > 1 && !SequenceFileName(render.output, 0)) {
            return "--output needs one %d field (such as %04d) to write " + std::to_string(render.frames) + " frames";
        }
        return {};
    }
    if (framesOrAtGiven) return "--at and --frames are for PNG files; a video runs from time 0 for --duration seconds";
    if (!duration) return "a video needs --duration SECONDS";
    // The parser lets a duration of 0 through; it is refused here, together with lengths that go
    // beyond kMostFrames, because the count depends on the rate as well.
    const std::optional<std::uint32_t> frames = VideoFrameCount(*duration, render.framesPerSecond);
    if (!frames) {
        return "--duration " + CLI::detail::to_string(*duration) + " at " + CLI::detail::to_string(render.framesPerSecond) +
               " frames per second makes no frame or more than " + std::to_string(kMostFrames);
    }
    // The one field this function changes, and only when nothing is wrong. It replaces the value
    // that --frames would have set, which cannot have been given for a video.
    render.frames = *frames;
    return {};
}

// Three flags that exclude one another, turned into a single action by Finish.
struct ConfigArguments {
    bool example = false;
    bool check = false;
    bool path = false;
    ConfigOptions options;
};

CLI::App* AddConfigCommand(CLI::App& app, ConfigArguments& arguments) {
    auto* command = app.add_subcommand("config", "Print an example of the desktop's config file, check one, or say where it is read from.");
    auto* example = command->add_flag("--example", arguments.example, "Print a commented example config");
    auto* check = command->add_flag("--check", arguments.check, "Read FILE (default: the config --path prints) and name every error");
    auto* path = command->add_flag("--path", arguments.path, "Print the path the config is read from");
    // FILE is meaningful to --check alone, so a file given without that flag is an error and not
    // silently ignored.
    command->add_option("FILE", arguments.options.file, "The config that --check reads")->needs(check);
    example->excludes(check)->excludes(path);
    check->excludes(path);
    return command;
}

// The action the words ask for; none when they name none.
std::optional<ConfigOptions> Finish(ConfigArguments& arguments) {
    // The parser keeps two flags from being given together but does not ask for one, so the empty
    // case is reported by Run. With at most one flag set, the order of the tests below does not
    // matter.
    if (!arguments.example && !arguments.check && !arguments.path) return std::nullopt;
    arguments.options.action = arguments.example ? ConfigAction::Example : arguments.check ? ConfigAction::Check : ConfigAction::Path;
    return arguments.options;
}

// The ctl commands, each a subcommand of `ctl` that sets its action when parsed.
CLI::App* AddCtlCommand(CLI::App& app, CtlOptions& options) {
    auto* command = app.add_subcommand("ctl", "Control the running daemon: pause, skip, switch scenes, set the sound.");
    // Exactly one: a bare `ctl` is refused, and would otherwise run as status, the default action.
    command->require_subcommand(1);
    const auto action = [&options](CLI::App* sub, CtlAction chosen) {
        // Runs when this subcommand has been parsed. `options` is captured by reference and
        // belongs to Run, which outlives the parse; `chosen` is copied, since it is gone once this
        // call returns.
        sub->parse_complete_callback([&options, chosen] { options.action = chosen; });
        return sub;
    };
    action(command->add_subcommand("status", "Say what every output shows"), CtlAction::Status)
        ->add_flag("--json", options.json, "As JSON");
    // The tuples share one type because each text decays to a plain pointer, so they can stand in
    // one list whatever their lengths. The five subcommands write to the same `output`, which is
    // harmless as only one of them can be given.
    for (const auto& [name, chosen, help] :
         {std::tuple{"pause", CtlAction::Pause, "Pause"}, std::tuple{"resume", CtlAction::Resume, "Resume"},
          std::tuple{"toggle", CtlAction::Toggle, "Pause what plays and resume what is paused"},
          std::tuple{"next", CtlAction::Next, "Show the playlist's next document"},
          std::tuple{"previous", CtlAction::Previous, "Show the playlist's previous document"}}) {
        action(command->add_subcommand(name, std::string(help) + " (every output, or --output's)"), chosen)
            ->add_option("--output", options.output, "Only this output");
    }
    auto* set = action(command->add_subcommand("set", "Show a document or one of the config's playlists until the config is read again"),
                       CtlAction::Set);
    set->add_option("--output", options.output, "Only this output (default: every output)");
    set->add_option("DOCUMENT", options.target, "A scene document, or a playlist's name")->required();
    action(command->add_subcommand("volume", "Set the music's volume"), CtlAction::Volume)
        ->add_option("PERCENT", options.volumePercent, "0 to 100")
        ->required()
        ->check(VolumeRange());
    // STATE is optional. Left out, the text stays empty, and SetMuted takes that as a request to
    // turn muting over; a given word can only be "on" or "off", which SetMuted relies on.
    action(command->add_subcommand("mute", "Mute or unmute the music (alone: turn muting over)"), CtlAction::Mute)
        ->add_option("STATE", options.mute, "on or off")
        ->check(CLI::IsMember({"on", "off"}));
    action(command->add_subcommand("reload", "Read the config file again"), CtlAction::Reload);
    return command;
}

// Screensaver daemons pass their display hacks -root and -window-id with one dash; they are
// read as the two-dash options.
std::vector<std::string> WithDaemonOptions(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    for (std::string& argument : arguments) {
        // A single dash means a group of one-letter options to CLI11, so "-root" would be read as
        // -r followed by more. Only these two exact words gain a dash: "-window-id" becomes
        // "--window-id" and the id after it is left alone.
        if (argument == "-root" || argument == "-window-id") argument.insert(0, "-");
    }
    return arguments;
}

// Parses the command line; returns the exit status when it ends the program here.
int Parse(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "lumoraplay: " << platform::ShownText(error.what(), platform::kMostShownMessageCharacters) << " (see --help)\n";
        return kUsageError;
    }
    return -1;
}

// Declares the options of all commands, parses once, then runs the command that was named. The
// variables bound to options are locals of this function, so they exist through both the parse and
// the command that follows.
int Run(int argc, char** argv) {
    CLI::App app{"Lumoraplay: a player of animated scene documents.", "lumoraplay"};
    // None or one: without a subcommand the options registered on the app itself apply, and the
    // program plays its document.
    app.require_subcommand(0, 1);

    const std::string version = std::string("lumoraplay ") + LUMORAPLAY_VERSION;
    app.set_version_flag("--version", version);
    PlayArguments topLevel;
    AddPlayOptions(app, topLevel);
    bool asWallpaper = false;
    app.add_flag("--wallpaper", asWallpaper, "Play the carried document as the desktop background, as `wallpaper` does");

    PlayArguments play;
    auto* playCommand = app.add_subcommand("play", "Play a document in a window.");
    AddPlayOptions(*playCommand, play);

    RenderOptions render;
    std::string renderSize;
    double renderDuration = 0.0;
    auto* renderCommand = app.add_subcommand(
        "render", "Draw a document headless, frame by frame at fixed steps, into PNG files or a video (WebM or MP4) with its music.");
    renderCommand->add_option("DOCUMENT", render.document, "The scene document, or a player carrying one")->required();
    renderCommand
        ->add_option("-o,--output", render.output,
                     "The file to write: .png (with --frames above 1, a name with %04d), .webm (VP9) or .mp4 (H.264)")
        ->required();
    renderCommand->add_option("--size", renderSize, "Frame size (default: 1600x1200; even sides for a video)")
        ->check(GeometryCheck(false));
    // The option's pointer is kept, here and for --frames and --duration, so that Run can ask
    // whether it was given at all and not just what its value is.
    auto* renderAt = renderCommand->add_option("--at", render.at, "Seconds: the time of the first frame written, at most a day (86400)")
        ->check(FiniteRange({0.0, kLatestStart}));
    auto* renderFrames = renderCommand->add_option("--frames", render.frames, "How many frames to write")
        ->check(CLI::Range(std::uint32_t{1}, kMostFrames));
    auto* renderLength = renderCommand->add_option("--duration", renderDuration, "Seconds of video from time 0 (needed for .webm and .mp4)")
        ->check(FiniteRange({0.0, kLatestStart}));
    // Unlike the live commands, 0 is not allowed: time advances by fixed steps here, and a rate of
    // 0 has no step length.
    renderCommand->add_option("--fps", render.framesPerSecond, "Frames per second of the fixed steps")
        ->check(FiniteRange({0.001, kFramesPerSecondRange.high}));
    renderCommand->add_flag("--quiet", render.quiet, "Say nothing about pictures or music that do not load, and show no progress");

    std::string inspectPath;
    bool inspectJson = false;
    auto* inspect = app.add_subcommand("inspect", "Print the tree of a document: every record and field with its byte offset.");
    inspect->add_option("DOCUMENT", inspectPath, "The scene document, or a player carrying one")->required();
    inspect->add_flag("--json", inspectJson, "Print the tree as JSON");

    ExportOptions exportOptions;
    auto* exportCommand = app.add_subcommand("export", "Write a document as an editable folder: scene.json and its embedded files.");
    exportCommand->add_option("DOCUMENT", exportOptions.document, "The scene document, or a player carrying one")->required();
    exportCommand->add_option("-o,--output", exportOptions.directory, "The folder to write")->required();
    exportCommand->add_flag("--force", exportOptions.force, "Write into a non-empty folder that holds no earlier export");

    BuildOptions build;
    auto* buildCommand = app.add_subcommand("build", "Write a document from a scene description (scene.json).");
    buildCommand->add_option("SCENE", build.description, "The scene description")->required();
    buildCommand->add_option("-o,--output", build.output, "The document to write")->required();

    PackOptions pack;
    std::string packSize;
    auto* packCommand = app.add_subcommand("pack", "Write a stand-alone player that carries a document.");
    packCommand->add_option("DOCUMENT", pack.document, "The scene document")->required();
    packCommand->add_option("-o,--output", pack.output, "The player to write")->required();
    packCommand->add_option("--size", packSize, "Window size of the player (default: 1600x1200)")->check(GeometryCheck(false));
    packCommand->add_flag("--force", pack.force, "Replace an existing file that is not a player");

    WallpaperArguments wallpaper;
    CLI::App* wallpaperCommand = AddWallpaperCommand(app, wallpaper);
    ScreensaverArguments screensaver;
    CLI::App* screensaverCommand = AddScreensaverCommand(app, screensaver);

    ThumbnailOptions thumbnail;
    auto* thumbnailCommand = app.add_subcommand("thumbnail", "Write a PNG thumbnail of a document, as file managers ask for one.");
    thumbnailCommand->add_option("INPUT", thumbnail.document, "The scene document")->required();
    thumbnailCommand->add_option("OUTPUT", thumbnail.output, "The PNG to write")->required();
    // Only the width is taken; with the default of 256 the height is 192.
    thumbnailCommand->add_option("SIZE", thumbnail.size, "Width in pixels, 1 to 4096 (default 256); the height is three quarters of it")
        ->check(CLI::Range(1, 4096));
    thumbnailCommand->add_option("--time-limit", thumbnail.timeLimit, "Seconds before it gives up, 1 to 3600 (default 10)")
        ->check(CLI::Range(1, 3600));
    thumbnailCommand
        ->add_option("--picture-budget", thumbnail.pictureBudget,
                     "MiB of pictures it may decode, 1 to 16384 (default 256)")
        ->check(CLI::Range(1, 16384));

    ConfigArguments config;
    CLI::App* configCommand = AddConfigCommand(app, config);
    CtlOptions ctl;
    CLI::App* ctlCommand = AddCtlCommand(app, ctl);

    DaemonOptions daemon;
    auto* daemonCommand = app.add_subcommand("daemon", "Play the config's scenes and playlists on every monitor, following monitors and config changes.");
    daemonCommand->add_option("--config", daemon.config, "The config to read (default: the one `config --path` prints)");
    daemonCommand->add_flag("--verbose", daemon.verbose, "Say how the frames reach the screen and what each output shows");
    daemonCommand->add_flag("--gnome-shell", daemon.gnomeShell,
                            "Draw into plain windows, one per monitor, for the GNOME Shell extension to show as the background "
                            "(it passes this; on Wayland only)");

    FramesArguments frames;
    CLI::App* framesCommand = AddFramesCommand(app, frames);

    // The version flag set on the app does not reach its subcommands, so each gets its own. A new
    // command has to be added to this list for `--version` to work after its name.
    for (CLI::App* command :
         {framesCommand, playCommand, renderCommand, inspect, exportCommand, buildCommand, packCommand, wallpaperCommand,
          screensaverCommand, thumbnailCommand, configCommand, ctlCommand, daemonCommand}) {
        command->set_version_flag("--version", version);
    }

    std::vector<std::string> arguments = WithDaemonOptions(argc, argv);
    std::vector<char*> pointers;
    // The pointers lead into the strings of `arguments`, which must stay alive and unchanged until
    // the parse is over. The rewriting alters texts and not their number, so argc still fits.
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    if (const int status = Parse(app, argc, pointers.data()); status >= 0) return status;

    // At most one subcommand was parsed, so the order of these tests matters only near the end,
    // where the program's own options apply once no command has matched.
    if (inspect->parsed()) return RunInspect(inspectPath, inspectJson, std::cout, std::cerr);
    if (exportCommand->parsed()) return RunExport(exportOptions, std::cerr);
    if (buildCommand->parsed()) return RunBuild(build, std::cerr);
    if (renderCommand->parsed()) {
        render.size = SizeOption(renderSize);
        // Counts how often the options were given instead of comparing values, so even `--at 0`
        // beside a video is reported. This call also sets the frame count of a video and has to
        // come before RunRender.
        const std::string problem = RenderUsageProblem(render, renderAt->count() + renderFrames->count() > 0,
                                                       renderLength->count() > 0 ? std::optional(renderDuration) : std::nullopt);
        if (!problem.empty()) {
            std::cerr << "lumoraplay: " << problem << " (see --help)\n";
            return kUsageError;
        }
        return RunRender(render, std::cout, std::cerr);
    }
    if (packCommand->parsed()) {
        pack.size = SizeOption(packSize);
        return RunPack(pack, std::cerr);
    }
    if (thumbnailCommand->parsed()) return RunThumbnail(thumbnail, std::cerr);
    if (configCommand->parsed()) {
        const std::optional<ConfigOptions> options = Finish(config);
        // Naming no action is a wrong command line and not a failed command, hence status 2.
        if (!options) {
            std::cerr << "lumoraplay: config needs --example, --check or --path (see --help)\n";
            return kUsageError;
        }
        return RunConfig(*options, std::cout, std::cerr);
    }
    if (ctlCommand->parsed()) return RunCtl(ctl, std::cout, std::cerr);
    if (daemonCommand->parsed()) return RunDaemon(daemon, std::cerr);
    if (framesCommand->parsed()) return RunFrames(Finish(frames), std::cerr);
    // Tested before the plain wallpaper: with this flag the entry is written and the command ends,
    // without playing anything.
    if (wallpaperCommand->parsed() && wallpaper.installAutostart) return InstallAutostart(Finish(wallpaper), std::cout, std::cerr);
    if (wallpaperCommand->parsed()) return RunWallpaper(Finish(wallpaper), std::cerr);
    if (screensaverCommand->parsed()) return RunScreensaver(Finish(screensaver), std::cerr);
    if (playCommand->parsed()) return RunPlay(Finish(play), std::cerr);
    // Takes the top-level options, so what was given for playing, such as the volume or the frame
    // rate, also holds for the background.
    if (asWallpaper) return RunWallpaper(WallpaperFrom(Finish(topLevel)), std::cerr);
    return RunPlay(Finish(topLevel), std::cerr);
}

}  // namespace

// No failure leaves the program as an uncaught exception: whatever escapes a command is one line
// and status 1.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "lumoraplay: out of memory\n";
    } catch (const std::exception& failure) {
        // The text may quote names or content from a document, so it is escaped and cut before it
        // reaches the terminal.
        std::cerr << "lumoraplay: " << platform::ShownText(failure.what(), platform::kMostShownMessageCharacters) << '\n';
    }
    return 1;
}
