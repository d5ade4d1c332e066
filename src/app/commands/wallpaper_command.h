#pragma once
// lumoraplay wallpaper [DOCUMENT]: plays a document as the desktop's background until SIGINT or
// SIGTERM arrives. In a Wayland session (WAYLAND_DISPLAY set) it plays on the compositor's
// background layer, one surface per output (wayland_wallpaper.h), unless it is asked for what
// only X11 has (--span, --window-id, --root, a screensaver). On X11: one borderless window per monitor (or per monitor named with --output, or
// one over every monitor with --span) that sits below every other window on every workspace,
// stays out of the taskbar and pager and never takes focus or clicks. The windows follow the
// monitors as they come, go and change size. Or it draws into an existing window: --window-id
// (a wrapper's or a screensaver daemon's window) or --root (the root window, for desktops whose
// file manager paints the background).
//
// The first window plays the music and the others are silent; when its monitor goes, the first
// window left plays the music on from where it was.
//
// A window that is fully covered or unmapped is not drawn; when none can be seen, the scene and
// its music stand still and the player sleeps until one can (unless pausing is turned off).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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

// The Wayland layers by their names on the command line: background, bottom, top, overlay.
std::optional<os::desktop::WaylandLayer> ParseLayer(std::string_view name);
std::string_view LayerName(os::desktop::WaylandLayer layer);

// An X window id as tools print it: decimal or 0x hexadecimal, above 0 and below 2^29.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

// --scaling's words: "stretch", "fit" and "fill"; none for any other.
std::optional<PictureScaling> ParsePictureScaling(std::string_view text);
const char* PictureScalingName(PictureScaling scaling);

// 0 after a quit signal (or, as a screensaver, input); 1 when the desktop or the document cannot be played, or a window drawn
// into went away.
int RunWallpaper(const WallpaperOptions& options, std::ostream& err);

// lumoraplay screensaver [DOCUMENT]: the wallpaper's player as a screensaver (`options.screensaver`),
// drawing into the window a screensaver daemon names in XSCREENSAVER_WINDOW unless --window-id
// names one; a value there that is no window id is an error (1).
int RunScreensaver(WallpaperOptions options, std::ostream& err);
