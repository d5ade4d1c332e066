#pragma once
// The wallpaper on X11: one borderless window per monitor (or per monitor named with --output, or
// one over every monitor with --span) that sits below every other window on every workspace,
// stays out of the taskbar and pager and never takes focus or clicks. The windows follow the
// monitors as they come, go and change size. Or it draws into an existing window: --window-id (a
// wrapper's or a screensaver daemon's window) or --root (the root window, for desktops whose file
// manager paints the background); the picture follows that window's size as its owner changes it.
//
// As a screensaver (`options.screensaver`) its own windows cover each monitor above every other
// window, and the first key, click or real pointer movement ends it (status 0); in an existing
// window, that window's owner decides when it ends.
//
// The first window plays the music and the others are silent; when its monitor goes, the first
// window left plays the music on from where it was. A window that is fully covered or unmapped is
// not drawn; when none can be seen, the scene and its music stand still and the player sleeps
// until one can (unless pausing is turned off).
//
// Each window's X id stays here: the players draw into windows made for them and know no window
// system.

#include <memory>
#include <ostream>

#include "app/desktop/wallpaper_loop.h"
#include "app/desktop/wallpaper_options.h"

// 0 after a quit signal (or, as a screensaver, input); 1, said on `err`, when the display, a
// monitor named or the document cannot be had, or a window drawn into went away.
int RunX11Wallpaper(const WallpaperOptions& options, std::ostream& err);
// The same desktop with its windows shown, for a loop of the caller's; null, said on `err`, when
// it cannot start. `options` must outlive it.
std::unique_ptr<WallpaperDesktop> StartX11Wallpaper(const WallpaperOptions& options, std::ostream& err);
