#pragma once
// The window the player draws into, with its OpenGL context: a real window, or a headless one on
// SDL's offscreen video driver (EGL with Mesa), which needs no display. Windows are created hidden
// and shown on request. A window that is not headless needs a display: without one (or when the
// one named cannot be opened) creation fails rather than drawing where nobody sees, unless the
// user asked for the offscreen driver through SDL_VIDEODRIVER. A full-screen window covers the
// whole desktop of its display, with or without a window manager. The interface names no window
// system: an X window's id comes only with its making (x11_window.h). The implementation is
// window_sdl.cpp.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"

namespace os::window {

class Window;

struct WindowSettings {
    std::string title = {};
    int x = 0;  // top-left corner on the screen
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool headless = false;  // offscreen: nothing is ever shown (the first window decides for all)
    bool resizable = false;
    bool fullscreen = false;  // covers the desktop; the drawable size is the screen's
    bool borderless = false;  // no title bar or frame
    // An existing X window to draw into instead of a new one (0: a new window). It is neither
    // shown, moved nor destroyed by us: its owner does that.
    std::uint64_t foreignWindow = 0;
    // A window whose OpenGL context the new window's is to share objects with (textures, buffers,
    // programs), so that devices on the two can share resources; null for a context of its own.
    // Creation fails when the two contexts cannot share.
    const Window* shareWith = nullptr;
};

// The keys the player answers to.
enum class Key : std::uint8_t { F11, Escape, Space, F, M, Q, Nine, Zero };

// What happened since the last pump.
struct WindowEvents {
    bool quit = false;     // the window was closed or the program asked to quit
    bool resized = false;  // the drawable size changed to width x height
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::int32_t> appEvents;  // codes posted with PostAppEvent, in order
    std::vector<Key> keys;                // keys pressed, in order
};

class Window : public platform::gfx::PresentTarget {
public:
    // Creates the window, hidden, with a current OpenGL 3.3 core context. Null, with the reason in
    // `error`, when either cannot be made.
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& error);

    virtual void Show() = 0;
    virtual WindowEvents PumpEvents() = 0;
    // Covers the whole desktop, or goes back to the window's own size and place; the drawable
    // size changes with it (reported as a resize).
    virtual void SetFullscreen(bool fullscreen) = 0;
    virtual bool Fullscreen() const = 0;
    // True on the offscreen driver, asked for or chosen because no display was found.
    virtual bool Headless() const = 0;
    // Moves the window and gives it this size (reported as a resize when the size changes). An
    // existing window is only told the size its owner gave it.
    virtual void Place(int x, int y, std::uint32_t width, std::uint32_t height) = 0;
    // Makes the window's OpenGL context the current one: needed before the device of one window
    // is used while another window's device was.
    virtual void MakeCurrent() = 0;
    // From the next swap, frames of width x height (at most the drawable size) that the window
    // system scales up to fill the window with a linear filter, sparing the caller that upscale;
    // the drawable's own size gives full-size frames again. False, with frames of the drawable
    // size, where the window system cannot.
    virtual bool ScaleFramesUpFrom(std::uint32_t width, std::uint32_t height) {
        return width == DrawableWidth() && height == DrawableHeight();
    }
};

// Asks the program to quit, as closing the window does: the next pump reports `quit`.
bool PostQuitRequest();

// Starts the event queue application events are posted to, for windows of other window systems
// than SDL's (the Wayland desktop's); SDL's own windows start it themselves.
void StartAppEvents();
// Adds the application events posted since the last call (and a quit request) to `events`: what
// a window of another window system reports beside its own events.
void TakeAppEvents(WindowEvents& events);

// Posts an application event with this code to the event queue; safe from any thread (the audio
// player reports the end of a track this way). False when no window system is running.
bool PostAppEvent(std::int32_t code);

}  // namespace os::window
