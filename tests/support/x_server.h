#pragma once
// A private X server for window and desktop tests: Xvfb on a display number of its own (so tests
// can run side by side), optionally with the openbox window manager and the picom compositor,
// all stopped when the object goes. The X tools (xdotool, xwininfo, xprop, import) run against it.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/screen_poll.h"

namespace test_support {

struct XGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class XServer {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 720;

    // Starts the server (and the window manager); Ready() says whether both came up.
    explicit XServer(bool withWindowManager);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool Ready() const { return !display_.empty(); }
    // Starts the compositing manager picom (xrender backend); true once it owns the screen's
    // compositing selection. It is stopped with the server.
    bool StartCompositor();
    const std::string& Display() const { return display_; }
    // The environment a program needs to show its windows here: DISPLAY, no Wayland, no sound.
    Environment ForPrograms() const;

    // Runs an X tool against this server.
    ProgramResult Tool(const std::string& program, const std::vector<std::string>& arguments) const;
    // The id of the first visible window with this exact title, waiting up to `seconds` for it.
    std::optional<std::string> WaitForWindow(const std::string& title, int seconds = 30) const;
    // Whether a window with this exact title exists (mapped or not), waiting up to `seconds`; for
    // windows the window manager does not list, such as message boxes.
    bool WaitForAnyWindow(const std::string& title, int seconds = 30) const;
    // Waits up to `seconds` until no window has this title; true when none is left.
    bool WaitUntilNoWindow(const std::string& title, int seconds = 10) const;
    // The window's place on the screen and size, from xwininfo.
    std::optional<XGeometry> Geometry(const std::string& window) const;
    // The window's _NET_WM_STATE, as xprop prints it.
    std::string WindowState(const std::string& window) const;
    // Gives the window the keyboard and types one key (an X key name: "F11", "space", "q").
    bool PressKey(const std::string& window, const std::string& key) const;
    // The window's pixels ("root" for the whole screen); empty when they cannot be read.
    ScreenImage Screenshot(const std::string& window) const;

private:
    bool WaitForTitleInTree(const std::string& title, bool present, int seconds) const;

    std::string display_;
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    pid_t compositor_ = -1;
};

}  // namespace test_support
