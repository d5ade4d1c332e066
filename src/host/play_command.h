#pragma once
// lumoraplay [play] [DOCUMENT]: plays a document (or the one the executable carries) in a window
// until the window is closed or SIGINT / SIGTERM arrives.

#include <optional>
#include <ostream>
#include <string>

#include "host/window_geometry.h"

struct PlayOptions {
    std::optional<std::string> document;  // none: the executable's own
    std::optional<WindowGeometry> window;  // none: the carried size at (0, 0)
    bool fullscreen = false;
    double framesPerSecond = 0.0;  // a cap; 0 renders, then sleeps 10 ms, as fast as that allows
};

// 0 when the window was closed, 1 when the player could not start.
int RunPlay(const PlayOptions& options, std::ostream& err);
