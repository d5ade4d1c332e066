/*
 * Answers the three config actions: prints the example, prints the default path, or checks a file.
 * RunConfig first handles what needs no default path and only then looks for one. Check reads the
 * file and reports its errors; if a config came out of it, it also looks at the scenes and
 * playlists on disk, which adds lines on `err` but leaves the status at 0.
 */
#include "app/commands/config_command.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/desktop/daemon/config_example.h"
#include "app/desktop/daemon/config_reader.h"
#include "app/desktop/daemon/playlist_documents.h"
#include "platform/text/shown_text.h"

namespace {

std::optional<std::filesystem::path> ConfigPath() {
    // getenv gives null for a variable that is not set, and that is passed on as it is.
    return DefaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

void ReportError(const ConfigError& error, std::ostream& err) {
    err << (error.line == 0 ? "lumoraplay: " : "") << error.Text() << '\n';
}

// What the daemon could not play: each output's scene that cannot be, and what it would leave
// out of each playlist, one line each.
void ReportWhatCannotPlay(const std::string& file, const DaemonConfig& config, std::ostream& err) {
    for (const auto& [name, rule] : config.outputs) {
        // An output without a scene is no problem, so it is not looked up.
        const auto reason = rule.scene.empty() ? std::nullopt : UnplayableReason(rule.scene);
        if (reason) {
            err << platform::ShownText(file + ": " + ConfigKeyPath({"output", name, "scene"}) + ": " + rule.scene + ": " + *reason,
                                       platform::kMostShownMessageCharacters)
                << '\n';
        }
    }
    for (const auto& [name, playlist] : config.playlists) {
        const std::string where = platform::ShownText(file + ": " + ConfigKeyPath({"playlist", name}) + ": ", platform::kMostShownMessageCharacters);
        const PlaylistDocuments found = FindPlaylistDocuments(playlist);
        for (const SkippedItem& skipped : found.skipped) {
            err << where
                << platform::ShownText("skipping " + skipped.path + ": " + skipped.reason, platform::kMostShownMessageCharacters)
                << '\n';
        }
        // Comes in addition to the lines above: a playlist whose two items are both skipped gives
        // three lines.
        if (found.documents.empty()) err << where << "nothing to play: the outputs that show it show nothing\n";
    }
}

int Check(const std::string& file, std::ostream& out, std::ostream& err) {
    const ConfigReading reading = ReadConfigFile(file);
    for (const ConfigError& error : reading.errors) ReportError(error, err);
    // Errors are printed first, whether or not there is a config; the status depends on the config
    // alone.
    if (!reading.config) return 1;
    out << platform::ShownText(file, platform::kMostShownMessageCharacters) << ": ok\n";
    ReportWhatCannotPlay(file, *reading.config, err);
    return 0;
}

}  // namespace

int RunConfig(const ConfigOptions& options, std::ostream& out, std::ostream& err) {
    if (options.action == ConfigAction::Example) {
        out << ConfigExampleText();
        return 0;
    }
    // A named file is checked before the default path is looked for, so this works with neither
    // variable set.
    if (options.action == ConfigAction::Check && !options.file.empty()) return Check(options.file, out, err);
    const auto path = ConfigPath();
    if (!path) {
        err << "lumoraplay: no config path: neither XDG_CONFIG_HOME (an absolute path) nor HOME is set\n";
        return 1;
    }
    if (options.action == ConfigAction::Check) return Check(path->string(), out, err);
    // Only the Path action gets here.
    out << platform::ShownText(path->string(), platform::kMostShownMessageCharacters) << '\n';
    return 0;
}
