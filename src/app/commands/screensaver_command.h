#pragma once
// lumoraplay screensaver [DOCUMENT] [-root | -window-id ID]: the wallpaper's player as a
// screensaver (`options.screensaver`), on X11 only. It draws into the window a screensaver daemon
// names in XSCREENSAVER_WINDOW unless --window-id names one; otherwise its own windows cover every
// monitor until a key, a click or a real movement of the pointer (app/desktop/x11_wallpaper.h).

#include <ostream>

#include "app/desktop/wallpaper_options.h"

// 0 after a quit signal or input; 1 when XSCREENSAVER_WINDOW holds no window id, or as
// RunWallpaper says.
int RunScreensaver(WallpaperOptions options, std::ostream& err);
