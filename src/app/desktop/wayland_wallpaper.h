#pragma once
// The wallpaper on a Wayland compositor: one layer surface per output (or per output named with
// --output) on the chosen layer, following outputs as they come and go, each drawn by its own
// player when the compositor asks for a frame (a covered output asks for none, and costs
// nothing), at most at the frame-rate cap. A compositor without the layer-shell protocol, or one
// that goes away, ends it with one line on `err` and status 1.

#include <memory>
#include <ostream>

#include "app/desktop/wallpaper_loop.h"
#include "app/desktop/wallpaper_options.h"

int RunWaylandWallpaper(const WallpaperOptions& options, std::ostream& err);
// The same desktop with its surfaces made, for a loop of the caller's; null, said on `err`, when
// it cannot start. `options` must outlive it.
std::unique_ptr<WallpaperDesktop> StartWaylandWallpaper(const WallpaperOptions& options, std::ostream& err);
