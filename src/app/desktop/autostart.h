#pragma once
// The current user's XDG autostart entries: desktop entries in $XDG_CONFIG_HOME/autostart (or
// ~/.config/autostart) that the desktop starts at login.

#include <string>

// Writes `entry` as `fileName` in the user's autostart directory, creating the directory; the
// path written, or empty, saying why in `error`.
std::string WriteAutostartEntry(const std::string& fileName, const std::string& entry, std::string& error);

// `path` made absolute against the working directory; empty when it cannot be.
std::string AbsolutePath(const std::string& path);
