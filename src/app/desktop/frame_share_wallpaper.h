#pragma once
// The wallpaper drawn for another program's desktop: one headless player whose frames go over
// shared memory (os/frame_share/frame_share_window.h) to the item that shows them, such as a
// desktop shell's wallpaper plugin. The item's end of the channel says when nothing shows the
// frames (the scene and its music stand still until it says they show again); the idle rules
// stand it still as they do any wallpaper; the item closing its end ends it. A scene that cannot
// be played is said on the channel, for the item to show, as well as on `err`.

#include <cstdint>
#include <memory>
#include <ostream>

#include "app/desktop/wallpaper_loop.h"
#include "app/desktop/wallpaper_options.h"

struct FrameShareRequest {
    int channel = -1;  // the producer's end of the channel, inherited from the item
    std::uint32_t width = 0;  // the frames' size, pixels
    std::uint32_t height = 0;
};

// The desktop with its player started, for a loop of the caller's; null, said on `err` and on the
// channel, when it cannot start. `options` must outlive it.
std::unique_ptr<WallpaperDesktop> StartFrameShareWallpaper(const WallpaperOptions& options, const FrameShareRequest& request,
                                                           std::ostream& err);
