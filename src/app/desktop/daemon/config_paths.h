#pragma once
// Where the daemon's config file is, and how the paths written in it become absolute.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// $XDG_CONFIG_HOME/lumoraplay/config.toml, or ~/.config/lumoraplay/config.toml when
// XDG_CONFIG_HOME is unset, empty or relative (such a value is ignored, as the base directory
// convention says); none when HOME is needed and is unset or empty as well. The arguments are the
// two variables' values, null when unset.
std::optional<std::filesystem::path> DefaultConfigPath(const char* xdgConfigHome, const char* home);

// What the paths of one config are taken from.
struct PathBase {
    std::string home;              // what "~" stands for; empty: HOME is unset
    std::filesystem::path folder;  // what a relative path is taken from: the config file's folder
};

// The absolute path that `written` names: "~" and "~/..." from the home folder, a relative path
// from the config's folder, an absolute one as it is. Sets `problem` and returns nothing for an
// empty path, one holding a NUL, "~NAME/..." (another user's home, not expanded) or "~" without a
// home.
std::optional<std::string> AbsolutePath(std::string_view written, const PathBase& base, std::string& problem);
