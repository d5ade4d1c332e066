#include "app/commands/autostart_command.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/wallpaper_command.h"
#include "app/desktop/autostart.h"
#include "app/player/document_source.h"
#include "platform/resources/executable_path.h"
#include "platform/text/shown_text.h"
#include "scene/scene_document.h"

namespace {

constexpr const char* kAutostartFile = "lumoraplay-wallpaper.desktop";

// One argument of a desktop entry's Exec key: quoted, with the characters the quoting reserves
// escaped, then escaped again as the entry's string value, and '%' doubled.
std::string ExecArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return quoted + '"';
}

std::string FormatNumber(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// The idle rules' options that differ from their defaults.
void AddIdleArguments(const IdleRules& rules, std::vector<std::string>& command) {
    const IdleRules defaults;
    if (rules.onBattery != defaults.onBattery) command.insert(command.end(), {"--on-battery", BatteryRuleName(rules.onBattery)});
    if (rules.batteryBelowPercent != defaults.batteryBelowPercent) {
        command.insert(command.end(), {"--battery-below", FormatNumber(rules.batteryBelowPercent)});
    }
    if (!rules.pauseInPowerSaver) command.push_back("--no-pause-in-power-saver");
    if (!rules.pauseWhenLocked) command.push_back("--no-pause-when-locked");
    if (!rules.fadeForOtherPlayers) command.push_back("--no-fade-for-other-players");
    if (rules.mute) command.push_back("--mute");
}

// This program as the wallpaper, with the options it was given.
std::vector<std::string> WallpaperCommand(const WallpaperOptions& options, const std::string& document) {
    std::vector<std::string> command = {platform::ExecutablePath(), "wallpaper", "--quiet"};
    for (const std::string& output : options.outputs) command.insert(command.end(), {"--output", output});
    if (options.span) command.push_back("--span");
    if (options.scaling) command.insert(command.end(), {"--scaling", PictureScalingName(*options.scaling)});
    if (options.layer != os::desktop::WaylandLayer::Background) {
        command.insert(command.end(), {"--layer", std::string(LayerName(options.layer))});
    }
    command.insert(command.end(), {"--fps", FormatNumber(options.framesPerSecond)});
    if (options.renderScale != kLargestRenderScale) {
        command.insert(command.end(), {"--render-scale", FormatNumber(options.renderScale)});
    }
    if (!options.pauseWhenCovered) command.push_back("--no-pause");
    if (options.cover.coveredBy != CoverRule().coveredBy) {
        command.insert(command.end(), {"--covered-by", CoveringWindowsName(options.cover.coveredBy)});
    }
    if (options.cover.anyMonitor) command.push_back("--any-monitor");
    AddIdleArguments(options.idle, command);
    if (options.audio.silent) command.push_back("--silent");
    command.insert(command.end(), {"--volume", std::to_string(options.audio.volumePercent)});
    if (!document.empty()) command.push_back(document);
    return command;
}

std::string AutostartEntry(const std::vector<std::string>& command) {
    std::string exec;
    for (const std::string& argument : command) exec += (exec.empty() ? "" : " ") + ExecArgument(argument);
    return "[Desktop Entry]\nType=Application\nName=Lumoraplay wallpaper\nComment=A scene document as the desktop "
           "background\nExec=" + exec + "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
}

}  // namespace

int InstallAutostart(const WallpaperOptions& options, std::ostream& out, std::ostream& err) {
    std::string document;
    try {
        LoadSceneDocument(ReadDocumentBytes(options.document));
        if (options.document) document = AbsolutePath(*options.document);
    } catch (const std::exception& failure) {
        err << "lumoraplay: " << DocumentName(options.document) << " cannot be played: " << failure.what() << '\n';
        return 1;
    }
    const std::vector<std::string> command = WallpaperCommand(options, document);
    const bool writable = std::none_of(command.begin(), command.end(), [](const std::string& argument) {
        return argument.empty() || argument.find_first_of("\n\r") != std::string::npos;
    });
    if (!writable) {
        err << "lumoraplay: the program's or the document's path cannot be written into an autostart entry\n";
        return 1;
    }
    std::string error;
    const std::string path = WriteAutostartEntry(kAutostartFile, AutostartEntry(command), error);
    if (path.empty()) {
        err << "lumoraplay: " << error << '\n';
        return 1;
    }
    out << platform::ShownText(path) << '\n';
    return 0;
}
