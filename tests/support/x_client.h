#pragma once
// A connection of a test's own to its private X server, for what only lives as long as the
// client that made it: RandR monitors laid out by hand (Xvfb has one output, but RandR 1.5 lets
// a client split the screen into monitors) and plain windows for a program to draw into.

#include <cstdint>
#include <string>

struct _XDisplay;  // Xlib's Display, kept out of the tests that include this

namespace test_support {

class XClient {
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool Connected() const { return display_ != nullptr; }

    // Requests the server refuses make these return false.
    // Adds (or replaces) a monitor with this name over that area; `takeOutput` makes it the one
    // the screen's output shows, in place of the automatic monitor.
    bool SetMonitor(const std::string& name, int x, int y, int width, int height, bool takeOutput);
    bool DeleteMonitor(const std::string& name);

    // A mapped top-level window, titled "test window", where it asks to be; its id. A full-screen
    // one asks the window manager to cover the screen with it.
    std::uint64_t CreateWindow(int x, int y, int width, int height, bool fullscreen = false);
    void ResizeWindow(std::uint64_t window, int width, int height);
    // Asks the window manager to put a mapped window in or out of a state, as its own client
    // would (a _NET_WM_STATE message to the root): full screen, or maximised both ways.
    enum class WindowState { FullScreen, Maximised };
    bool SetWindowState(std::uint64_t window, WindowState state, bool on);
    void DestroyWindow(std::uint64_t window);
    // Asks another client's window to close, as a window manager's close button does
    // (WM_DELETE_WINDOW); false when the request cannot be sent.
    bool AskToClose(std::uint64_t window);

private:
    void MapUntilViewable(unsigned long window);

    _XDisplay* display_ = nullptr;
};

}  // namespace test_support
