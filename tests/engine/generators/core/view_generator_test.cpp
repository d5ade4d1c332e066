// The view rectangle in pixels and normalised, kept in step on copies, and the generator clock.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/flow_generator.h"
#include "engine/generators/generator_fixture.h"

namespace {

using generator_test::GeneratorTest;

class ViewGeneratorTest : public GeneratorTest {};

struct ClockCase {
    const char* what;
    std::uint32_t speed;
    std::vector<float> times;  // frame times in seconds, one tick each
    float clock;               // scaled seconds after the last tick
    float dt;                  // the last tick's step
};

// Each step is the distance |t - lastTime|, cut to 0.2 s and then scaled by speed x 0.02. The cut
// comes before the scaling, so at speed 75 a 5 s stall steps 0.2 x 1.5 = 0.3, more than 0.2.
TEST_F(ViewGeneratorTest, ClockRunsAtSpeedTimesRealTimeWithEachStepClampedToAFifthOfASecond) {
    const ClockCase cases[] = {
        {"real time at speed 50", 50, {0.1f, 0.15f}, 0.15f, 0.05f},
        {"double speed", 100, {0.1f, 0.15f}, 0.3f, 0.1f},
        {"first tick counts from time 0, clamped", 50, {3.0f}, 0.2f, 0.2f},
        {"a 5 s stall advances 0.2 x speed x 0.02", 50, {1.0f, 1.1f, 6.1f}, 0.2f + 0.1f + 0.2f, 0.2f},
        {"the stall at speed 75", 75, {0.1f, 5.1f}, 0.15f + 0.3f, 0.3f},
        {"time running backwards counts its distance", 50, {0.5f, 0.4f}, 0.2f + 0.1f, 0.1f},
        {"speed 0 freezes the clock", 0, {0.1f, 0.2f, 5.0f}, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh generator for each case, because the clock adds up over its ticks and has to
        // start from time 0.
        FlowGenerator generator;
        generator.speed.SetValue(c.speed);
        for (const float t : c.times) generator.Tick(t);
        EXPECT_NEAR(generator.clock.now, c.clock, 1e-5f);
        EXPECT_NEAR(generator.clock.dt, c.dt, 1e-6f);
        // The raw frame time is kept, neither cut nor scaled, even at speed 0. Time lost in a
        // stall is therefore not made up by later ticks.
        EXPECT_EQ(generator.clock.lastTime, c.times.back());
    }
}

TEST_F(ViewGeneratorTest, PlayingCopyDerivesItsPixelsFromTheNormalisedRectangleAndThenFollowsItsEdges) {
    FlowGenerator original;
    original.x0 = 1.0f / 3.0f;
    original.x1 = 0.75f;
    original.y0 = 0.1f;
    original.y1 = 0.5f;
    original.viewRect.left.StoredValue() = 7;  // stale pixels are replaced by the derived ones
    const auto copy = PlayingCopy(original);
    EXPECT_EQ(copy->viewRect.left.Value(), 533);   // 533.33 truncated
    EXPECT_EQ(copy->viewRect.right.Value(), 1200);
    EXPECT_EQ(copy->viewRect.top.Value(), 120);
    EXPECT_EQ(copy->viewRect.bottom.Value(), 600);
    EXPECT_FLOAT_EQ(copy->x0, 533.0f / 1600.0f);  // re-derived from the truncated pixels
    EXPECT_FLOAT_EQ(copy->y1, 0.5f);

    // A rectangle 0, 1600, 0, 600 on a 1600 x 1200 picture.
    copy->viewRect.left.SetValue(0);
    copy->viewRect.right.SetValue(1600);
    copy->viewRect.top.SetValue(0);
    // The bottom edge was not set here: it still holds the 600 derived above, so y1 stays 600 /
    // 1200 = 0.5.
    EXPECT_FLOAT_EQ(copy->x0, 0.0f);
    EXPECT_FLOAT_EQ(copy->x1, 1.0f);
    EXPECT_FLOAT_EQ(copy->y0, 0.0f);
    EXPECT_FLOAT_EQ(copy->y1, 0.5f);
    EXPECT_FLOAT_EQ(copy->YMax(), 600.0f);

    // The original is attached to no picture: its values are only carried.
    original.viewRect.bottom.SetValue(1200);
    // On an attached copy 1200 of 1200 pixels would have made this 1.
    EXPECT_FLOAT_EQ(original.y1, 0.5f);
}

// The copy reads the size through the placement it was attached to, so the 800 x 600 picture
// reaches it without attaching again. The normalised edges decide: 0.25 x 800 = 200 and 0.5 x 600
// = 300. Both are whole pixels, so truncation leaves x0 and y1 unchanged.
TEST_F(ViewGeneratorTest, SyncPixelRectFollowsANewPictureSize) {
    FlowGenerator original;
    original.x0 = 0.25f;
    original.y1 = 0.5f;
    const auto copy = PlayingCopy(original);
    UsePicture(800, 600);
    copy->SyncPixelRect();
    EXPECT_EQ(copy->viewRect.left.Value(), 200);
    EXPECT_EQ(copy->viewRect.right.Value(), 800);
    EXPECT_EQ(copy->viewRect.bottom.Value(), 300);
    EXPECT_FLOAT_EQ(copy->x0, 0.25f);
    EXPECT_FLOAT_EQ(copy->y1, 0.5f);
}

TEST_F(ViewGeneratorTest, WithoutAPublishedPictureTheNormalisedRectangleKeepsItsValues) {
    // Set before the copy is attached, so that both attaching and the later edge change meet a
    // picture of size zero.
    UsePicture(0, 0);
    FlowGenerator original;
    original.x1 = 0.75f;
    const auto copy = PlayingCopy(original);
    copy->viewRect.right.SetValue(300);
    EXPECT_FLOAT_EQ(copy->x1, 0.75f);
    // Dividing the left edge by a width of 0 would give 0 / 0, which is not a number.
    EXPECT_FALSE(std::isnan(copy->x0));
}

TEST_F(ViewGeneratorTest, ScreenQuadIsTheRectangleAsAStripWithTextureCorners) {
    FlowGenerator generator;
    generator.x0 = 0.25f;
    generator.x1 = 0.5f;
    generator.y0 = 0.0f;
    generator.y1 = 0.5f;
    generator.AttachTo(context_.placement);
    const auto quad = generator.GetScreenQuad();
    // Rows are x, y, z, u, v in strip order: bottom left, top left, bottom right, top right. The x
    // edges are 0.25 and 0.5 of 1600, the lower y edge 0.5 of 1200. The texture corners run from 0
    // to 1 over the rectangle, not over the picture.
    const float expected[4][5] = {{400, 600, 1, 0, 1}, {400, 0, 1, 0, 0}, {800, 600, 1, 1, 1}, {800, 0, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(quad[i].z, expected[i][2]);
        EXPECT_FLOAT_EQ(quad[i].u, expected[i][3]);
        EXPECT_FLOAT_EQ(quad[i].v, expected[i][4]);
    }
    // The point lies inside the rectangle (400 to 800 by 0 to 600), yet this generator reports no
    // hit.
    EXPECT_FALSE(generator.HitTest(500, 100));
}

}  // namespace
