#pragma once
// lumoraplay wallpaper [DOCUMENT]: plays a document as the desktop's background until SIGINT or
// SIGTERM arrives. The command reads its words and chooses the desktop: in a Wayland session
// (WAYLAND_DISPLAY set) the compositor's layer surfaces (app/desktop/wayland_wallpaper.h), unless
// it is asked for what only X11 has (--span, --window-id, --root, a screensaver); X11 windows
// otherwise (app/desktop/x11_wallpaper.h). What each desktop does with the options is said there.
// On KWin with plasmashell running (both named on the session bus) it warns that it covers the
// desktop's icons and widgets, and points to the Plasma wallpaper plugin.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/desktop/wallpaper_options.h"
#include "os/desktop/wayland_desktop.h"
#include "render/picture_fit.h"

// The Wayland layers by their names on the command line: background, bottom, top, overlay.
std::optional<os::desktop::WaylandLayer> ParseLayer(std::string_view name);
std::string_view LayerName(os::desktop::WaylandLayer layer);

// An X window id as tools print it: decimal or 0x hexadecimal, above 0 and below 2^29.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

// 0 after a quit signal (or, as a screensaver, input); 1 when the desktop or the document cannot
// be played, or a window drawn into went away.
int RunWallpaper(const WallpaperOptions& options, std::ostream& err);
