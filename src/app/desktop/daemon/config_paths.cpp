/*
 * Finds the daemon's config file and resolves the paths written in it. The environment's values
 * come in as arguments, so nothing here reads the environment or touches the disk.
 */
#include "app/desktop/daemon/config_paths.h"

namespace fs = std::filesystem;

namespace {

bool Usable(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

std::optional<fs::path> DefaultConfigPath(const char* xdgConfigHome, const char* home) {
    const fs::path relative = fs::path("lumoraplay") / "config.toml";
    if (Usable(xdgConfigHome) && fs::path(xdgConfigHome).is_absolute()) return fs::path(xdgConfigHome) / relative;
    if (!Usable(home)) return std::nullopt;
    return fs::path(home) / ".config" / relative;
}

std::optional<std::string> AbsolutePath(std::string_view written, const PathBase& base, std::string& problem) {
    if (written.empty()) {
        problem = "expected a path, not an empty string";
        return std::nullopt;
    }
    // System calls take a path up to its first NUL, so the rest would be silently lost.
    if (written.find('\0') != std::string_view::npos) {
        problem = "a path cannot hold a NUL character";
        return std::nullopt;
    }
    // Joining with an absolute right-hand side yields that side alone, so absolute paths pass
    // through unchanged.
    if (!written.starts_with('~')) return (base.folder / fs::path(written)).string();
    if (written != "~" && !written.starts_with("~/")) {
        problem = "only ~/ is expanded, not another user's home: write the whole path";
        return std::nullopt;
    }
    if (base.home.empty()) {
        problem = "HOME is not set, so ~ cannot be expanded";
        return std::nullopt;
    }
    written.remove_prefix(1);
    // With home /home/u, "~/a" leaves "/a" and gives /home/u/a; "~" gives the home itself.
    return base.home + std::string(written);
}
