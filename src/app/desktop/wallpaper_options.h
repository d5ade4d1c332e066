#pragma once
// What the wallpaper is asked for, on either desktop (x11_wallpaper.h, wayland_wallpaper.h): the
// document, where it plays, how often it draws, its sound and what it says. The command line
// fills it in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/player/audio_playlist.h"
#include "os/desktop/wayland_desktop.h"
#include "render/picture_fit.h"

struct WallpaperOptions {
    std::optional<std::string> document;  // none: the executable's own
    std::vector<std::string> outputs;     // monitors by RandR monitor or output name; none: all
    // On Wayland: the layer the surfaces are on.
    os::desktop::WaylandLayer layer = os::desktop::WaylandLayer::Background;
    bool verbose = false;  // say how the frames reach the screen
    bool span = false;                    // one window over every monitor
    std::optional<std::uint64_t> windowId;  // an existing X window to draw into
    bool root = false;                      // draw into the root window
    std::optional<PictureScaling> scaling;  // none: each layer's own
    double framesPerSecond = 30.0;          // a cap; 0 renders, then sleeps 10 ms
    bool pauseWhenCovered = true;
    AudioOptions audio;
    bool quiet = false;
    // Full-screen windows above every other window instead of background ones, which end the
    // player at the first key, click or real pointer movement.
    bool screensaver = false;
};
