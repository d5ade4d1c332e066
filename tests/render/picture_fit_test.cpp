// Where the picture goes: fitted and stretched rectangles, the margins and the picture matrix.

#include <gtest/gtest.h>

#include <cmath>

#include "render/picture_fit.h"

namespace {

// A 4:3 target; the pictures below are chosen to be narrower than, wider than and equal to that
// shape.
constexpr TargetSize kTarget{1600, 1200};

struct FitCase {
    const char* name;
    std::uint32_t pictureWidth;
    std::uint32_t pictureHeight;
    float left, top, right, bottom;  // the fitted rectangle
    BarBox leftBar, rightBar, topBar, bottomBar;
    float scale, offsetX, offsetY;  // the picture matrix in fit mode
};

// A box with no width or no height covers nothing, wherever it lies.
bool Empty(const BarBox& box) { return box.x0 == box.x1 || box.y0 == box.y1; }

void ExpectBar(const BarBox& actual, const BarBox& expected, const char* which) {
    // Where no bar is expected, any empty box will do; its position is not compared, since nothing
    // is drawn from it.
    if (Empty(expected)) {
        EXPECT_TRUE(Empty(actual)) << which;
        return;
    }
    EXPECT_FLOAT_EQ(actual.x0, expected.x0) << which;
    EXPECT_FLOAT_EQ(actual.y0, expected.y0) << which;
    EXPECT_FLOAT_EQ(actual.x1, expected.x1) << which;
    EXPECT_FLOAT_EQ(actual.y1, expected.y1) << which;
}

TEST(PictureFit, FittedRectangleBarsAndMatrix) {
    // The scale is the smaller of the two axis ratios. For the square picture these are 1600 /
    // 1000 = 1.6 and 1200 / 1000 = 1.2, so it becomes 1200 wide and (1600 - 1200) / 2 = 200 is
    // left on each side. The right bar starts on the picture's edge at 1400, and its extra pixel
    // falls beyond the target, at 1601.
    const FitCase cases[] = {
        // Relatively taller: full height, centred across; side bars reach one pixel into it.
        {"square", 1000, 1000, 200, 0, 1400, 1200, {0, 0, 201, 1200}, {1400, 0, 1601, 1200}, {}, {}, 1.2f, 200, 0},
        // Relatively wider: full width, centred down.
        {"wide", 2000, 1000, 0, 200, 1600, 1000, {}, {}, {0, 0, 1600, 201}, {0, 1000, 1600, 1201}, 0.8f, 0, 200},
        // The target's own aspect takes the width branch: no margins.
        {"same aspect", 800, 600, 0, 0, 1600, 1200, {}, {}, {}, {}, 2.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureRectangle fitted = FittedRectangle(c.pictureWidth, c.pictureHeight, kTarget);
        // The corners are ordered for a triangle strip: 0 bottom left, 1 top left, 2 bottom right,
        // 3 top right. Texture v runs downwards, so the bottom left corner has v = 1.
        EXPECT_FLOAT_EQ(fitted[1].x, c.left);
        EXPECT_FLOAT_EQ(fitted[1].y, c.top);
        EXPECT_FLOAT_EQ(fitted[3].x, c.right);
        EXPECT_FLOAT_EQ(fitted[2].y, c.bottom);
        EXPECT_EQ(fitted[0].u, 0.0f);
        EXPECT_EQ(fitted[0].v, 1.0f);
        EXPECT_EQ(fitted[3].u, 1.0f);
        EXPECT_EQ(fitted[3].v, 0.0f);

        const auto bars = BarBoxes(fitted);
        ExpectBar(bars[0], c.leftBar, "left");
        ExpectBar(bars[1], c.rightBar, "right");
        ExpectBar(bars[2], c.topBar, "top");
        ExpectBar(bars[3], c.bottomBar, "bottom");

        const auto matrix = PictureMatrix(kTarget, fitted, kTarget, c.pictureWidth, c.pictureHeight, false);
        EXPECT_FLOAT_EQ(matrix.m[0][0], c.scale);
        EXPECT_FLOAT_EQ(matrix.m[1][1], c.scale);
        // Offsets sit in the fourth row, as for row vectors: x' = x * scale + offset. The square
        // picture's right edge lands on 1000 * 1.2 + 200 = 1400, the same place as the fitted
        // rectangle's.
        EXPECT_FLOAT_EQ(matrix.m[3][0], c.offsetX);
        EXPECT_FLOAT_EQ(matrix.m[3][1], c.offsetY);
    }
}

TEST(PictureFit, StretchScalesEachAxisToTheTarget) {
    const PictureRectangle stretched = StretchedRectangle(kTarget);
    EXPECT_EQ(stretched[1].x, 0.0f);
    EXPECT_EQ(stretched[1].y, 0.0f);
    EXPECT_EQ(stretched[2].x, 1600.0f);
    EXPECT_EQ(stretched[2].y, 1200.0f);
    // Stretching drops the common scale: 1600 / 1000 across and 1200 / 1000 down, with no margins
    // to offset.
    const auto matrix = PictureMatrix(kTarget, stretched, kTarget, 1000, 1000, true);
    EXPECT_FLOAT_EQ(matrix.m[0][0], 1.6f);
    EXPECT_FLOAT_EQ(matrix.m[1][1], 1.2f);
    EXPECT_EQ(matrix.m[3][0], 0.0f);
    EXPECT_EQ(matrix.m[3][1], 0.0f);
}

TEST(PictureFit, ScalingToTheBackBufferMultipliesEachAxis) {
    // In 800x600 the square picture spans 100 to 700 across and 0 to 600 down; the back buffer is
    // twice that size on both axes, which doubles every coordinate.
    const PictureRectangle scaled = ScaleToBackBuffer(FittedRectangle(1000, 1000, {800, 600}), {800, 600}, kTarget);
    EXPECT_FLOAT_EQ(scaled[1].x, 200.0f);
    EXPECT_FLOAT_EQ(scaled[3].x, 1400.0f);
    EXPECT_FLOAT_EQ(scaled[2].y, 1200.0f);
}

TEST(PictureFit, PicturesAndTargetsWithoutAreaNeverDivideByZero) {
    // A picture lacking either dimension has no aspect to keep, so it gets the whole target, and
    // the matrix must stay finite even though stretching divides by the picture's size.
    for (const auto [width, height] : {std::pair{0u, 100u}, {100u, 0u}, {0u, 0u}}) {
        const PictureRectangle fitted = FittedRectangle(width, height, kTarget);
        EXPECT_EQ(fitted[3].x, 1600.0f);
        EXPECT_EQ(fitted[2].y, 1200.0f);
        const auto matrix = PictureMatrix(kTarget, fitted, kTarget, width, height, true);
        EXPECT_TRUE(std::isfinite(matrix.m[0][0]) && std::isfinite(matrix.m[1][1]));
    }
    // A target without area gives a rectangle of zero size instead of an infinite or undefined
    // one.
    const PictureRectangle none = FittedRectangle(1000, 1000, {0, 0});
    EXPECT_EQ(none[3].x, 0.0f);
    EXPECT_TRUE(std::isfinite(PictureMatrix({0, 0}, none, kTarget, 1000, 1000, false).m[0][0]));
}

}  // namespace
