#pragma once
// A new window with its X window id, for the X11 desktop (os/desktop/x_desktop.h), which gives a
// window its role (background, screensaver) and watches it by that id. Whoever makes the window
// keeps the id; the window itself, as the player sees it, names no window system. The
// implementation is window_sdl.cpp.

#include <cstdint>
#include <memory>
#include <string>

#include "os/window/window.h"

namespace os::window {

struct X11Window {
    std::unique_ptr<Window> window;  // null when it could not be made
    std::uint64_t id = 0;            // 0 when the window is not on X11 (headless, or another window system)
};

// Makes the window as Window::Create does, and tells its X id.
X11Window CreateX11Window(const WindowSettings& settings, std::string& error);

}  // namespace os::window
