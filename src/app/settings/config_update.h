#pragma once
// The new text of a config file for the settings the window holds. The user's file is edited in
// place, key by key (config_text_editor.h): only the keys whose values differ from what the file
// says are written, so every comment, blank line and key order the user chose stays. When the
// file's shape does not allow that (an inline table in the way), or the edited text does not read
// back as the wanted settings, the text is written afresh from the settings and says so.

#include <optional>
#include <string>

#include "app/desktop/daemon/config_reader.h"
#include "app/desktop/daemon/daemon_config.h"

struct ConfigUpdate {
    std::string text;
    bool rewritten = false;  // the original's comments and layout could not be kept
};

// `original` reads as `current` with `base`; the result reads as `wanted` with the same base.
// None, with the reason in `error`, when no text says `wanted` (which the window's checks avoid).
std::optional<ConfigUpdate> UpdateConfigText(const std::string& original, const DaemonConfig& current,
                                             const DaemonConfig& wanted, const PathBase& base, std::string& error);

// A path as the config writes it: "~/..." under the home folder, else as it is.
std::string WrittenPath(const std::string& path, const PathBase& base);
