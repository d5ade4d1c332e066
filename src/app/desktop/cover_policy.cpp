/*
 * Decides, from plain lists of monitors and windows, which wallpapers should pause and words the
 * reason. CoverReasons asks OwnReason about each monitor, which drops windows that are not seen or
 * not on it and then weighs their states. The functions keep no state between calls.
 */
#include "app/desktop/cover_policy.h"

#include <algorithm>

#include "platform/text/shown_text.h"

using os::desktop::Rectangle;

namespace {

// The sums are taken in 64 bits, so a position plus a width cannot overflow. Rectangles that only
// touch share nothing.
std::uint64_t Overlap(const Rectangle& a, const Rectangle& b) {
    const std::int64_t left = std::max<std::int64_t>(a.x, b.x);
    const std::int64_t top = std::max<std::int64_t>(a.y, b.y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    if (right <= left || bottom <= top) return 0;
    return static_cast<std::uint64_t>(right - left) * static_cast<std::uint64_t>(bottom - top);
}

bool IsOn(const CoverWindow& window, const CoverMonitor& monitor) {
    if (!window.monitors.empty()) return std::ranges::find(window.monitors, monitor.name) != window.monitors.end();
    const std::uint64_t monitorArea = std::uint64_t{monitor.area.width} * monitor.area.height;
    // Doubling the overlap tests for half without a division: on 1920x1080, a 960x1080 overlap is
    // exactly half and counts. A monitor without an area is ruled out first, since 0 >= 0 would
    // cover it.
    return monitorArea > 0 && 2 * Overlap(window.area, monitor.area) >= monitorArea;
}

bool IsSeen(const CoverWindow& window, std::optional<std::uint32_t> current) {
    if (window.minimised) return false;
    return !window.desktop || !current || *window.desktop == *current;
}

// Why `monitor` is covered by the windows themselves; empty when it is not.
std::string OwnReason(const CoverMonitor& monitor, const std::vector<CoverWindow>& windows,
                      std::optional<std::uint32_t> current, const CoverRule& rule) {
    bool maximised = false;
    for (const CoverWindow& window : windows) {
        if (!IsSeen(window, current) || !IsOn(window, monitor)) continue;
        if (window.fullScreen) return "a window is full screen on " + platform::ShownText(monitor.name);
        // Only noted, because a full-screen window later in the list takes precedence over a
        // maximised one.
        maximised = maximised || window.maximised;
    }
    if (maximised && rule.coveredBy == CoveringWindows::FullScreenOrMaximised) return "a window is maximised on " + platform::ShownText(monitor.name);
    return {};
}

}  // namespace

std::vector<std::string> CoverReasons(const std::vector<CoverMonitor>& monitors, const std::vector<CoverWindow>& windows,
                                      std::optional<std::uint32_t> current, const CoverRule& rule) {
    std::vector<std::string> reasons;
    for (const CoverMonitor& monitor : monitors) reasons.push_back(OwnReason(monitor, windows, current, rule));
    if (!rule.anyMonitor) return reasons;
    const auto first = std::ranges::find_if(reasons, [](const std::string& reason) { return !reason.empty(); });
    if (first == reasons.end()) return reasons;
    // Copied first, as the fill also assigns over the element `first` points to. The reason still
    // names the monitor that is covered, whichever monitor it is given to.
    const std::string shared = *first;
    std::ranges::fill(reasons, shared);
    return reasons;
}

std::string PauseLine(const std::string& reason) { return reason.empty() ? "playing" : "paused: " + reason; }

std::optional<CoveringWindows> ParseCoveringWindows(std::string_view text) {
    for (const CoveringWindows covering : kCoveringWindows) {
        if (text == CoveringWindowsName(covering)) return covering;
    }
    return std::nullopt;
}

const char* CoveringWindowsName(CoveringWindows covering) {
    return covering == CoveringWindows::FullScreen ? "fullscreen" : "maximised";
}
