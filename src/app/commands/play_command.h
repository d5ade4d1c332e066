#pragma once
// lumoraplay [play] [DOCUMENT]: plays a document (or the one the executable carries) in a window
// until the window is closed, `q` is pressed, or SIGINT / SIGTERM arrives. The window can be
// resized (the picture follows) and answers to the keys of video players:
//   F11 or f  full screen on and off       Escape  leave full screen
//   space     pause and resume (picture and music)
//   m         mute and unmute              9 / 0   music volume down / up by a tenth
//   q         quit

#include <optional>
#include <ostream>
#include <string>

#include "app/player/audio_playlist.h"
#include "app/player/render_scale.h"
#include "app/commands/window_geometry.h"

struct PlayOptions {
    std::optional<std::string> document;  // none: the executable's own
    std::optional<WindowGeometry> window;  // none: the carried size at (0, 0)
    bool fullscreen = false;
    double framesPerSecond = 0.0;  // a cap; 0 renders, then sleeps 10 ms, as fast as that allows
    double renderScale = kLargestRenderScale;  // the back buffer's fraction of the window's size
    AudioOptions audio;
    bool noDialog = false;  // a document that cannot be played shows no message box
    bool quiet = false;     // no warnings about pictures that do not load or missing sound
};

// 0 when the window was closed, 1 when the player could not start.
int RunPlay(const PlayOptions& options, std::ostream& err);
