// Which monitors a wallpaper takes as covered, from the windows' states, workspaces and places,
// and why.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/cover_policy.h"
#include "support/case_name.h"

namespace {

// Runs a table of window sets through CoverReasons against two 640 x 720 monitors side by side and
// compares the reasons it returns, one string per monitor in the order left, right, where an empty
// string means uncovered. Small builders make the windows, so a case spells out just the state it
// is about. Left spans x 0 to 640 and right 640 to 1280, and the areas in the cases are chosen
// against those edges.
const std::vector<CoverMonitor> kTwoMonitors = {{"left", {0, 0, 640, 720}}, {"right", {640, 0, 640, 720}}};

CoverWindow Window(os::desktop::Rectangle area, bool fullScreen, bool maximised = false) {
    CoverWindow window;
    window.area = area;
    window.fullScreen = fullScreen;
    window.maximised = maximised;
    return window;
}

CoverWindow FullScreenOn(int x, std::uint32_t width = 640) { return Window({x, 0, width, 720}, true); }

// The panel's strip stays uncovered.
CoverWindow MaximisedOn(int x) { return Window({x, 30, 640, 690}, false, true); }

// No area is given, so the monitor's name alone has to decide: the case expects left to be covered
// without any rectangle over it.
CoverWindow SaidToBeOn(const std::string& monitor) {
    CoverWindow window = Window({}, true);
    window.monitors = {monitor};
    return window;
}

struct CoverCase {
    const char* what;
    std::vector<CoverWindow> windows;
    std::optional<std::uint32_t> current;
    CoverRule rule;
    std::vector<std::string> reasons;  // left's, right's
};

// GoogleTest finds this through the argument's type and prints the case's name on failure instead
// of raw bytes, so it has to stay in CoverCase's namespace.
void PrintTo(const CoverCase& c, std::ostream* out) { *out << c.what; }

class CoverPolicy : public testing::TestWithParam<CoverCase> {};

TEST_P(CoverPolicy, NamesTheCoveredMonitorsAndWhy) {
    const CoverCase& c = GetParam();
    EXPECT_EQ(CoverReasons(kTwoMonitors, c.windows, c.current, c.rule), c.reasons) << c.what;
}

const std::string kFullRight = "a window is full screen on right";
const std::string kMaxRight = "a window is maximised on right";
constexpr CoverRule kMaximised{CoveringWindows::FullScreenOrMaximised, false};
constexpr CoverRule kAnyMonitor{CoveringWindows::FullScreen, true};

// A window on workspace 1 is ignored while 0 is current and counts while 1 is; with no current
// workspace known, even one on 3 counts.
CoverWindow Moved(CoverWindow window, std::optional<std::uint32_t> desktop, bool minimised = false) {
    window.desktop = desktop;
    window.minimised = minimised;
    return window;
}

// The full-screen window at x 1000 takes 280 of right's 640 columns, about 44 per cent, so it
// leaves that monitor uncovered.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverPolicy,
    testing::Values(
        CoverCase{"nothing open", {}, 0, {}, {"", ""}},
        CoverCase{"an ordinary window", {Window({700, 50, 400, 300}, false)}, 0, {}, {"", ""}},
        CoverCase{"full screen on the right", {FullScreenOn(640)}, 0, {}, {"", kFullRight}},
        CoverCase{"full screen on the right, any monitor", {FullScreenOn(640)}, 0, kAnyMonitor, {kFullRight, kFullRight}},
        CoverCase{"full screen over both", {FullScreenOn(0, 1280)}, 0, {},
                  {"a window is full screen on left", kFullRight}},
        CoverCase{"maximised, full screen only", {MaximisedOn(640)}, 0, {}, {"", ""}},
        CoverCase{"maximised, maximised covers", {MaximisedOn(640)}, 0, kMaximised, {"", kMaxRight}},
        CoverCase{"full screen wins over maximised", {MaximisedOn(640), FullScreenOn(640)}, 0, kMaximised, {"", kFullRight}},
        CoverCase{"minimised", {Moved(FullScreenOn(640), 0, true)}, 0, {}, {"", ""}},
        CoverCase{"on another workspace", {Moved(FullScreenOn(640), 1)}, 0, {}, {"", ""}},
        CoverCase{"on this workspace", {Moved(FullScreenOn(640), 1)}, 1, {}, {"", kFullRight}},
        CoverCase{"no workspaces known", {Moved(FullScreenOn(640), 3)}, std::nullopt, {}, {"", kFullRight}},
        CoverCase{"less than half of a monitor", {Window({1000, 0, 280, 720}, true)}, 0, {}, {"", ""}},
        CoverCase{"said to be on a monitor", {SaidToBeOn("left")}, 0, {},
                  {"a window is full screen on left", ""}},
        CoverCase{"far off every monitor", {Window({-5000, -5000, 100, 100}, true)}, 0, {}, {"", ""}}),
    [](const auto& info) { return test_support::CaseName(info.param.what); });


}  // namespace
