// The progress of a render: a line at each tenth in a file or pipe, a bar redrawn in place on a
// terminal, nothing when quiet or for a single frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/export/render_progress.h"

namespace {

std::string Shown(std::uint32_t frames, RenderProgress::Style style, std::uint32_t done) {
    std::ostringstream out;
    RenderProgress progress(out, frames, style);
    for (std::uint32_t i = 0; i < done; ++i) progress.FrameDone();
    progress.Finish();
    return out.str();
}

TEST(RenderProgress, LinesComeAtEachTenthReached) {
    EXPECT_EQ(Shown(25, RenderProgress::Style::Lines, 25),
              "lumoraplay: rendered 12% (3 of 25 frames)\n"
              "lumoraplay: rendered 20% (5 of 25 frames)\n"
              "lumoraplay: rendered 32% (8 of 25 frames)\n"
              "lumoraplay: rendered 40% (10 of 25 frames)\n"
              "lumoraplay: rendered 52% (13 of 25 frames)\n"
              "lumoraplay: rendered 60% (15 of 25 frames)\n"
              "lumoraplay: rendered 72% (18 of 25 frames)\n"
              "lumoraplay: rendered 80% (20 of 25 frames)\n"
              "lumoraplay: rendered 92% (23 of 25 frames)\n"
              "lumoraplay: rendered 100% (25 of 25 frames)\n");
    EXPECT_EQ(Shown(3, RenderProgress::Style::Lines, 1), "lumoraplay: rendered 33% (1 of 3 frames)\n");
    // Frames beyond the total are not counted.
    EXPECT_EQ(Shown(2, RenderProgress::Style::Lines, 5),
              "lumoraplay: rendered 50% (1 of 2 frames)\nlumoraplay: rendered 100% (2 of 2 frames)\n");
}

TEST(RenderProgress, TheBarIsRedrawnInPlaceAndEndsItsLineOnce) {
    std::ostringstream out;
    {
        RenderProgress progress(out, 4, RenderProgress::Style::Bar);
        progress.FrameDone();
        EXPECT_EQ(out.str(), "\r[#######.......................]  25% 1/4 frames");
        progress.FrameDone();
        EXPECT_TRUE(out.str().ends_with("\r[###############...............]  50% 2/4 frames"));
        progress.Clear();  // a line printed now goes where the bar was
        const std::string cleared = out.str();
        EXPECT_TRUE(cleared.ends_with("\r" + std::string(79, ' ') + "\r")) << cleared;
        progress.FrameDone();
        progress.FrameDone();
        EXPECT_TRUE(out.str().ends_with("\r[##############################] 100% 4/4 frames"));
    }  // unfinished: the bar's line ends as it goes
    const std::string shown = out.str();
    EXPECT_TRUE(shown.ends_with("frames\n"));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1);
}

TEST(RenderProgress, NothingWhenQuietOrForOneFrame) {
    EXPECT_EQ(Shown(50, RenderProgress::Style::None, 50), "");
    EXPECT_EQ(Shown(1, RenderProgress::Style::Lines, 1), "");
    EXPECT_EQ(Shown(1, RenderProgress::Style::Bar, 1), "");
}

}  // namespace
