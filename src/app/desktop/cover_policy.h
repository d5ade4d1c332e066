#pragma once
// When a wallpaper's monitor counts as covered, from the window manager's (or the compositor's)
// own account of its windows: each window's state (full screen, maximised, minimised), its
// workspace, and where it is (its area against the monitors', or the monitors it is said to be on).
// A composited desktop sends no visibility news, so this is what a covered background is told by.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/desktop/x_desktop.h"

// Which windows cover the monitor they are on.
enum class CoveringWindows : std::uint8_t {
    FullScreen,             // full-screen windows
    FullScreenOrMaximised,  // full-screen and maximised ones
};

struct CoverRule {
    CoveringWindows coveredBy = CoveringWindows::FullScreen;
    bool anyMonitor = false;  // one monitor covered pauses every monitor

    bool operator==(const CoverRule&) const = default;
};

struct CoverMonitor {
    std::string name;
    os::desktop::Rectangle area;  // on the screen; empty where only names are known (Wayland)
};

struct CoverWindow {
    os::desktop::Rectangle area;        // on the screen; used when `monitors` is empty
    std::vector<std::string> monitors;  // the monitors it is shown on, where that is said outright
    bool fullScreen = false;
    bool maximised = false;  // both ways
    bool minimised = false;
    std::optional<std::uint32_t> desktop;  // its workspace; none: every workspace, or unknown
};

// Why each monitor is covered, in the monitors' order ("a window is full screen on right"), or
// empty for one that is not. Minimised windows and those on another workspace than `current`
// cover nothing. Placed by area, a window is on each monitor it covers at least half of.
std::vector<std::string> CoverReasons(const std::vector<CoverMonitor>& monitors, const std::vector<CoverWindow>& windows,
                                      std::optional<std::uint32_t> current, const CoverRule& rule);

// What --verbose says of a monitor whose cover reason changed: "paused: " and the reason, or
// "playing" once it has none.
std::string PauseLine(const std::string& reason);

inline constexpr CoveringWindows kCoveringWindows[] = {CoveringWindows::FullScreen, CoveringWindows::FullScreenOrMaximised};

// "fullscreen" and "maximised", as the command line and the config file write them; none for any
// other word.
std::optional<CoveringWindows> ParseCoveringWindows(std::string_view text);
const char* CoveringWindowsName(CoveringWindows covering);
