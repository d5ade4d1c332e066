#pragma once
// Reads the daemon's config (daemon_config.h) from TOML text. Every problem is one located error:
//
//   FILE:LINE:COLUMN: KEY.PATH: MESSAGE
//   config.toml:7:12: output."HDMI-1".playlist: no playlist named "nite"; did you mean "night"?
//
// A syntax error is the one error of its text and has no key path. Otherwise every problem is
// reported, in the order of their places: an unknown key (with the nearest known one when it is a
// likely slip), a value of the wrong type, a number out of range (the wallpaper command's
// ranges), a duration that is not whole hours, minutes and seconds ("1h30m", "90s"), a word that
// is not one of its choices, a path that cannot be made absolute, an output that names neither or
// both of a scene and a playlist, or a playlist that does not exist. A key path quotes a key that
// is not made of letters, digits and '_' only, and names an array's element by its index.
// Reading is a pure function of its text and arguments: the same text gives the same errors.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/daemon/config_paths.h"
#include "app/desktop/daemon/daemon_config.h"

struct ConfigError {
    std::string file;
    std::uint32_t line = 0;  // from 1; 0 for a file that cannot be read, which has no place
    std::uint32_t column = 0;
    std::string keyPath;  // empty for a syntax error
    std::string message;

    // The error as one line, with control characters shown as '?'.
    std::string Text() const;
};

struct ConfigReading {
    std::optional<DaemonConfig> config;  // set exactly when there are no errors
    std::vector<ConfigError> errors;
};

// Keys as a key path of an error names them: playlist."late night".items.
std::string ConfigKeyPath(std::initializer_list<std::string_view> keys);

// "1h30m", "90s", "10m": whole hours, minutes and seconds, each at most once and in that order.
std::optional<std::chrono::seconds> ParseDuration(std::string_view text);
// "168h", "90s": a whole number of seconds as the largest unit that divides it.
std::string DurationText(std::chrono::seconds duration);

// Config files larger than this are refused unread.
inline constexpr std::uintmax_t kLargestConfigBytes = 1 << 20;

// Reads `text`, named `fileName` in its errors, with its paths taken from `base`.
ConfigReading ReadConfigText(std::string_view text, const std::string& fileName, const PathBase& base);

// Reads the file at `path`, taking "~" from HOME and relative paths from the file's folder. A file
// that is missing, not a regular file, unreadable or larger than kLargestConfigBytes is one error
// without a place.
ConfigReading ReadConfigFile(const std::filesystem::path& path);
