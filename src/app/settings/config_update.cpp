/*
 * Produces config text for the wanted settings by writing the differences between two configs
 * through a ConfigTextEditor. EditedText runs the steps in turn: top-level settings, library
 * folders, playlists, outputs. ReadsAs then passes the result through the real config reader and
 * compares, so a text is returned only when it reads back as what was wanted. UpdateConfigText
 * tries this on the user's text first, then on an empty text starting from a default config.
 */
#include "app/settings/config_update.h"

#include <array>
#include <charconv>

#include "app/settings/config_text_editor.h"

namespace {

std::string NumberText(double value) {
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

std::string Truth(bool value) { return value ? "true" : "false"; }

// Paths are shortened one by one and keep their order, which matters for a playlist's items.
std::vector<std::string> WrittenPaths(const std::vector<std::string>& paths, const PathBase& base) {
    std::vector<std::string> written;
    for (const std::string& path : paths) written.push_back(WrittenPath(path, base));
    return written;
}

// Writes each top-level setting whose value differs.
class SettingsEdit {
public:
    // Keeps references, so the editor and both settings must outlive Run; EditedText uses it as a
    // temporary within one statement.
    SettingsEdit(ConfigTextEditor& editor, const GlobalSettings& current, const GlobalSettings& wanted)
        : editor_(editor), current_(current), wanted_(wanted) {}

    void Run() {
        Write(&GlobalSettings::framesPerSecond, "fps", NumberText);
        Write(&GlobalSettings::renderScale, "render_scale", NumberText);
        Write(&GlobalSettings::volumePercent, "volume", [](int value) { return std::to_string(value); });
        Write(&GlobalSettings::silent, "silent", Truth);
        Write(&GlobalSettings::pauseWhenCovered, "pause_when_covered", Truth);
        // These fields sit in sub-structures that a pointer to a GlobalSettings member cannot
        // reach, so both values are passed directly. In the file they are still keys of the top
        // table.
        Nested(current_.cover.coveredBy, wanted_.cover.coveredBy, "covered_by",
               [](CoveringWindows value) { return TomlString(CoveringWindowsName(value)); });
        Nested(current_.cover.anyMonitor, wanted_.cover.anyMonitor, "any_monitor", Truth);
        Nested(current_.idle.onBattery, wanted_.idle.onBattery, "on_battery",
               [](BatteryRule value) { return TomlString(BatteryRuleName(value)); });
        Nested(current_.idle.batteryBelowPercent, wanted_.idle.batteryBelowPercent, "battery_below", NumberText);
        Nested(current_.idle.pauseInPowerSaver, wanted_.idle.pauseInPowerSaver, "pause_in_power_saver", Truth);
        Nested(current_.idle.pauseWhenLocked, wanted_.idle.pauseWhenLocked, "pause_when_locked", Truth);
        Nested(current_.idle.fadeForOtherPlayers, wanted_.idle.fadeForOtherPlayers, "fade_for_other_players", Truth);
        Nested(current_.idle.mute, wanted_.idle.mute, "mute", Truth);
        // Scaling is optional. An unset value has no spelling in the file, so it is expressed by
        // taking the key out.
        if (current_.scaling == wanted_.scaling) return;
        if (wanted_.scaling) {
            editor_.Set({}, "scaling", TomlString(PictureScalingName(*wanted_.scaling)));
        } else {
            editor_.Remove({}, "scaling");
        }
    }

private:
    template <typename Value, typename Text>
    void Write(Value GlobalSettings::*member, const char* key, Text text) {
        Nested(current_.*member, wanted_.*member, key, text);
    }

    // `text` turns the value into TOML and runs only when the values differ, so an unchanged key
    // keeps the user's own spelling, such as 60.0 in place of 60.
    template <typename Value, typename Text>
    void Nested(const Value& current, const Value& wanted, const char* key, Text text) {
        if (current != wanted) editor_.Set({}, key, text(wanted));
    }

    ConfigTextEditor& editor_;
    const GlobalSettings& current_;
    const GlobalSettings& wanted_;
};

// Handles outputs that are gone first, then new and changed ones. An unchanged rule is skipped,
// which leaves its table untouched.
void EditOutputs(ConfigTextEditor& editor, const DaemonConfig& current, const DaemonConfig& wanted, const PathBase& base) {
    for (const auto& [name, rule] : current.outputs) {
        if (!wanted.outputs.contains(name)) editor.RemoveTable({"output", name});
    }
    for (const auto& [name, rule] : wanted.outputs) {
        const auto old = current.outputs.find(name);
        if (old != current.outputs.end() && old->second == rule) continue;
        const TablePath table{"output", name};
        // The new key goes in before the old one goes out, so that the table never stands empty.
        if (!rule.scene.empty()) {
            editor.Set(table, "scene", TomlString(WrittenPath(rule.scene, base)));
            // The rule may have held a scene before, or be new; Remove then finds no playlist key
            // and does nothing.
            editor.Remove(table, "playlist");
        } else {
            editor.Set(table, "playlist", TomlString(rule.playlist));
            editor.Remove(table, "scene");
        }
    }
}

void EditPlaylists(ConfigTextEditor& editor, const DaemonConfig& current, const DaemonConfig& wanted, const PathBase& base) {
    for (const auto& [name, playlist] : current.playlists) {
        if (!wanted.playlists.contains(name)) editor.RemoveTable({"playlist", name});
    }
    for (const auto& [name, playlist] : wanted.playlists) {
        const auto old = current.playlists.find(name);
        const Playlist before = old != current.playlists.end() ? old->second : Playlist{};
        // A new playlist gets its four keys even where they equal the defaults. Compared with
        // Playlist{} alone, one with default values would write nothing, and its table would be
        // missing from the text.
        const bool added = old == current.playlists.end();
        const TablePath table{"playlist", name};
        if (added || before.items != playlist.items) editor.Set(table, "items", TomlStringArray(WrittenPaths(playlist.items, base)));
        if (added || before.interval != playlist.interval) editor.Set(table, "interval", TomlString(DurationText(playlist.interval)));
        if (added || before.order != playlist.order) editor.Set(table, "order", TomlString(PlaylistOrderName(playlist.order)));
        if (added || before.transitionSeconds != playlist.transitionSeconds) {
            editor.Set(table, "transition", NumberText(playlist.transitionSeconds));
        }
    }
}

// `current` must be what `original` says, since only differences are written. With "" and
// DaemonConfig{} the same steps build a whole file, in which top-level settings at their default
// stay unwritten.
std::string EditedText(const std::string& original, const DaemonConfig& current, const DaemonConfig& wanted, const PathBase& base) {
    ConfigTextEditor editor(original);
    SettingsEdit(editor, current.settings, wanted.settings).Run();
    if (current.libraryFolders != wanted.libraryFolders) {
        editor.Set({"library"}, "folders", TomlStringArray(WrittenPaths(wanted.libraryFolders, base)));
    }
    EditPlaylists(editor, current, wanted, base);
    EditOutputs(editor, current, wanted, base);
    return editor.Text();
}

// Whether `text` reads as `wanted`; when it does not read at all, `error` says why (the first
// error, by its key path: the window has no line to show for it).
bool ReadsAs(const std::string& text, const DaemonConfig& wanted, const PathBase& base, std::string& error) {
    const ConfigReading reading = ReadConfigText(text, "config.toml", base);
    if (!reading.errors.empty()) {
        const ConfigError& first = reading.errors.front();
        error = first.keyPath.empty() ? first.message : first.keyPath + ": " + first.message;
    }
    // A text that reads without errors but as other settings gives false and leaves `error` as it
    // was.
    return reading.config && *reading.config == wanted;
}

}  // namespace

std::string WrittenPath(const std::string& path, const PathBase& base) {
    if (base.home.empty() || base.home == "/") return path;
    // The closing slash keeps neighbours apart: with the home /home/ann, /home/ann/a.mp4 becomes
    // ~/a.mp4 while /home/anna/a.mp4 stays. A home of "/" is left out above, as it would match
    // every absolute path.
    const std::string prefix = base.home + (base.home.ends_with('/') ? "" : "/");
    return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

// `error` has a meaning only when nothing is returned: a failed first try may leave its message
// there although the second one succeeds.
std::optional<ConfigUpdate> UpdateConfigText(const std::string& original, const DaemonConfig& current,
                                             const DaemonConfig& wanted, const PathBase& base, std::string& error) {
    try {
        std::string text = EditedText(original, current, wanted, base);
        // False tells the caller that comments and layout were kept.
        if (ReadsAs(text, wanted, base, error)) return ConfigUpdate{std::move(text), false};
    } catch (const ConfigShapeError&) {
        // Written afresh below.
    }
    try {
        // Starting from an empty text leaves no inline table or dotted key in the way; what can
        // still fail is the settings themselves.
        std::string text = EditedText("", DaemonConfig{}, wanted, base);
        if (ReadsAs(text, wanted, base, error)) return ConfigUpdate{std::move(text), true};
        // Reached without a message when the text reads but not as `wanted`; the caller still gets
        // a reason.
        if (error.empty()) error = "the settings do not make a valid config";
    } catch (const ConfigShapeError& failure) {
        error = failure.what();
    }
    return std::nullopt;
}
