// Feeds arbitrary bytes to the desktop's config reader as the text of a config file. Every input
// gives either a config or errors, each placed at a line and column from 1 of the file it names;
// an exception, a crash, a hang or a sanitizer report is a finding. A config that reads keeps the
// model's promises (one of a scene and a playlist per output, the playlists it names exist, paths
// absolute, values in range), and reading the same text again gives the same result.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "app/desktop/daemon/config_reader.h"

namespace {

const PathBase kBase{"/home/fuzz", "/etc/lumoraplay"};
constexpr std::string_view kFile = "fuzz.toml";

[[noreturn]] void Fault(const char* what, std::string_view text) {
    std::fprintf(stderr, "fuzz_config: %s\n%.*s\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

ConfigReading Read(std::string_view text) {
    try {
        return ReadConfigText(text, std::string(kFile), kBase);
    } catch (const std::exception& failure) {
        Fault("reading raised an exception", failure.what());
    }
}

std::string Errors(const ConfigReading& reading) {
    std::string lines;
    for (const ConfigError& error : reading.errors) lines += error.Text() + '\n';
    return lines;
}

void CheckErrorsArePlaced(const ConfigReading& reading) {
    for (const ConfigError& error : reading.errors) {
        if (error.file != kFile || error.line == 0 || error.column == 0 || error.message.empty()) {
            Fault("an error without its place or message", error.Text());
        }
    }
}

void CheckConfig(const DaemonConfig& config, std::string_view text) {
    const GlobalSettings& settings = config.settings;
    if (!kFramesPerSecondRange.Holds(settings.framesPerSecond) || !kVolumePercentRange.Holds(settings.volumePercent)) {
        Fault("a setting out of its range", text);
    }
    for (const auto& [name, rule] : config.outputs) {
        if (name.empty() || rule.scene.empty() == rule.playlist.empty()) Fault("an output without a name or with not one thing to show", text);
        if (!rule.scene.empty() && !rule.scene.starts_with('/')) Fault("a relative scene path", text);
        if (!rule.playlist.empty() && !config.playlists.contains(rule.playlist)) Fault("an output names a missing playlist", text);
    }
    for (const auto& [name, playlist] : config.playlists) {
        if (name.empty() || playlist.items.empty()) Fault("a playlist without a name or items", text);
        for (const std::string& item : playlist.items) {
            if (!item.starts_with('/')) Fault("a relative playlist item", text);
        }
        const double interval = static_cast<double>(playlist.interval.count());
        if (interval < 1.0 || playlist.interval > kLongestInterval || playlist.transitionSeconds < 0.0 ||
            playlist.transitionSeconds > kLongestTransition || playlist.transitionSeconds > interval) {
            Fault("a playlist's times out of range", text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigReading first = Read(text);
    if (first.config.has_value() == !first.errors.empty()) Fault("not exactly one of a config and errors", text);
    CheckErrorsArePlaced(first);
    if (first.config) CheckConfig(*first.config, text);
    const ConfigReading second = Read(text);
    if (second.config != first.config || Errors(second) != Errors(first)) Fault("reading the same text twice differs", text);
    return 0;
}
