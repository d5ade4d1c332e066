#pragma once
// The X11 desktop beyond one ordinary window: the display's monitors (RandR), the background role
// a window can take (below every other window, on every workspace, never taking focus or
// input), existing windows drawn into (a wrapper's, a screensaver daemon's, or the root),
// whether a window can be seen, and the window manager's account of the other windows (their
// states, workspaces and places: x_client_tracker.h). It keeps a connection of its own to the
// display, beside the one the windows are drawn through, so that watching a window never changes
// what the drawing side asked the server for. The implementation is x_desktop_xlib.cpp.
//
// Failures of the display itself are handled here for the whole program: an X error no longer
// ends it (errors naming a watched window are reported as that window lost), and a connection
// that breaks (the server went away) ends it with one line on standard error and status 1.

#include <poll.h>

#include <chrono>
#include <span>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace os::desktop {

using NativeWindow = std::uint64_t;  // an X window id

struct Rectangle {
    int x = 0;  // on the screen, pixels
    int y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    bool operator==(const Rectangle&) const = default;
};

struct Monitor {
    std::string name;                  // the RandR monitor's own name
    std::vector<std::string> outputs;  // the outputs that show it, such as "HDMI-1"
    Rectangle area;
};

struct Point {
    int x = 0;  // on the screen, pixels
    int y = 0;
};

// A watched window's new size.
struct WindowResize {
    NativeWindow window = 0;
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0;
};

// A top-level window as the window manager keeps it (its EWMH client list and each client's
// state), for telling whether a monitor is covered.
struct ClientWindow {
    NativeWindow window = 0;
    Rectangle area;  // on the screen
    bool fullScreen = false;
    bool maximised = false;  // both ways
    bool hidden = false;     // minimised
    std::optional<std::uint32_t> desktop;  // its workspace; none: every workspace, or unset
};

// The other programs' top-level windows and the workspace shown, as the window manager says.
struct WindowManagerState {
    std::vector<ClientWindow> clients;
    std::optional<std::uint32_t> currentDesktop;
};

// What happened to the watched windows, the monitors and the grabbed input since the last poll.
struct DesktopEvents {
    bool monitorsChanged = false;
    bool clientsChanged = false;   // WindowManager() says something new
    bool pressed = false;          // a key or a mouse button went down
    std::optional<Point> pointer;  // where the pointer last moved to
    std::vector<NativeWindow> hidden;  // now fully covered or unmapped
    std::vector<NativeWindow> shown;   // now at least partly visible
    std::vector<WindowResize> resized;
    std::optional<NativeWindow> lost;  // destroyed, or named by an X error
};

class XDesktop {
public:
    // Opens the display DISPLAY names; null, saying why, when it cannot.
    static std::unique_ptr<XDesktop> Open(std::string& error);
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // The active monitors in RandR's order; the whole screen as one monitor named "screen" when
    // the server has no RandR monitors.
    std::vector<Monitor> Monitors() const;
    // The smallest rectangle holding every monitor.
    Rectangle Desktop() const;
    NativeWindow Root() const;

    // Whether `window` is an existing window that can be drawn into (an input-output window);
    // says why not.
    bool CheckDrawable(NativeWindow window, std::string& error) const;
    // Gives a new, not yet mapped window the background role: type desktop, below, sticky on
    // every workspace, skipping taskbar and pager, refusing focus, and letting clicks through.
    void MakeBackground(NativeWindow window) const;
    // Gives a new, not yet mapped window the screensaver role: outside the window manager's
    // hands, so that it keeps the monitor's place and size and stays above every other window.
    void MakeScreensaver(NativeWindow window) const;
    // Takes the keyboard and the pointer (hiding the pointer), so that every key, click and
    // movement is reported here; waits a little for another program's grab to end. False,
    // saying why, when they stay taken.
    bool GrabInput(std::string& error);
    Point PointerPosition() const;

    // Reports this window's visibility and destruction from now on.
    void Watch(NativeWindow window);
    void Unwatch(NativeWindow window);

    // The window manager's account of the other windows, as of the last poll; kept up to date by
    // the property and configure events of the root and of each client, never by polling.
    const WindowManagerState& WindowManager() const;

    DesktopEvents Poll();
    // Sleeps until something arrives from the server, one of `alsoWatched` is readable (its
    // revents say which) or `timeout` passes.
    void Wait(std::chrono::milliseconds timeout, std::span<pollfd> alsoWatched = {}) const;

private:
    struct State;
    explicit XDesktop(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The window a screensaver daemon asks its display hacks to draw into (XSCREENSAVER_WINDOW), as
// written there; none when it is unset or empty.
std::optional<std::string> DaemonWindow();

}  // namespace os::desktop
