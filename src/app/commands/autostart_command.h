#pragma once
// The wallpaper started at login: an XDG autostart entry for the current user.

#include <ostream>

#include "app/desktop/wallpaper_options.h"

// lumoraplay wallpaper --install-autostart [DOCUMENT]: writes the current user's XDG autostart
// entry that starts this program as the wallpaper with these options at login, and prints its
// path. 1 when the document does not read as one or the entry cannot be written.
int InstallAutostart(const WallpaperOptions& options, std::ostream& out, std::ostream& err);
