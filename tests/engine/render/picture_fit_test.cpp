// Where the picture goes: fitted, stretched and filled rectangles, the margins and the picture
// matrix.

#include <gtest/gtest.h>

#include <cmath>

#include "render/picture_fit.h"

namespace {

// Checks the arithmetic that places a picture on a target. Each test turns a picture size and a
// target size into a rectangle of four corners, then compares that rectangle, or the bars, matrix
// or scaled rectangle derived from it, with numbers worked out by hand. The corners run
// bottom-left, top-left, bottom-right, top-right, so index 1 gives left and top, index 3 gives
// right and index 2 gives bottom. The tests share no state beyond the constant target.
constexpr TargetSize kTarget{1600, 1200};

// One picture size against kTarget with the expected results; a bar left as {} means that no
// margin is expected on that side.
struct FitCase {
    const char* name;
    std::uint32_t pictureWidth;
    std::uint32_t pictureHeight;
    float left, top, right, bottom;  // the fitted rectangle
    BarBox leftBar, rightBar, topBar, bottomBar;
    float scale, offsetX, offsetY;  // the picture matrix in fit mode
};

// A box without extent along either axis covers nothing, so a {} box counts as empty because its
// edges coincide.
bool Empty(const BarBox& box) { return box.x0 == box.x1 || box.y0 == box.y1; }

// An expected empty box accepts an actual box that is empty anywhere; coordinates are compared
// only when a bar should be visible.
void ExpectBar(const BarBox& actual, const BarBox& expected, const char* which) {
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
    // For the square the scale is 1200 / 1000 = 1.2, the width 1200 and the margin (1600 - 1200) /
    // 2 = 200. For the wide picture it is 1600 / 2000 = 0.8, the height 800 and the margin (1200 -
    // 800) / 2 = 200.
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
        EXPECT_FLOAT_EQ(fitted[1].x, c.left);
        EXPECT_FLOAT_EQ(fitted[1].y, c.top);
        EXPECT_FLOAT_EQ(fitted[3].x, c.right);
        EXPECT_FLOAT_EQ(fitted[2].y, c.bottom);
        EXPECT_EQ(fitted[0].u, 0.0f);
        EXPECT_EQ(fitted[0].v, 1.0f);
        EXPECT_EQ(fitted[3].u, 1.0f);
        EXPECT_EQ(fitted[3].v, 0.0f);

        // The order is left, right, top, bottom. The right and bottom bars start on the picture's
        // edge and end one pixel past the target, at 1601 and 1201.
        const auto bars = BarBoxes(fitted);
        ExpectBar(bars[0], c.leftBar, "left");
        ExpectBar(bars[1], c.rightBar, "right");
        ExpectBar(bars[2], c.topBar, "top");
        ExpectBar(bars[3], c.bottomBar, "bottom");

        // Row 3 of the matrix holds the translation, which equals the margins; with the last
        // argument false both axes share one scale.
        const auto matrix = PictureMatrix(kTarget, fitted, kTarget, c.pictureWidth, c.pictureHeight, false);
        EXPECT_FLOAT_EQ(matrix.m[0][0], c.scale);
        EXPECT_FLOAT_EQ(matrix.m[1][1], c.scale);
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
    // With the last argument true each axis has its own scale: 1600 / 1000 = 1.6 and 1200 / 1000 =
    // 1.2.
    const auto matrix = PictureMatrix(kTarget, stretched, kTarget, 1000, 1000, true);
    EXPECT_FLOAT_EQ(matrix.m[0][0], 1.6f);
    EXPECT_FLOAT_EQ(matrix.m[1][1], 1.2f);
    EXPECT_EQ(matrix.m[3][0], 0.0f);
    EXPECT_EQ(matrix.m[3][1], 0.0f);
}

struct Box {
    float left, top, right, bottom;
};

// Stretch has no column here because its rectangle is the target itself.
struct ScalingCase {
    const char* name;
    std::uint32_t pictureWidth;
    std::uint32_t pictureHeight;
    TargetSize target;
    Box fit, fill;
};

// Fit keeps the aspect inside the target, fill keeps it over the target (the overflow split evenly
// on both sides), stretch is the target; the picture matrix puts the picture's centre on the
// target's centre in fit and fill alike, so what is drawn over the picture stays on its place.
TEST(PictureFit, FitFillAndStretchRectangles) {
    // For 400 x 300 into 1600 x 900 the axis scales are 4 and 3. Fit takes 3: 1200 wide, left
    // (1600 - 1200) / 2 = 200. Fill takes 4: 1200 high, top (900 - 1200) / 2 = -150.
    const ScalingCase cases[] = {
        {"4:3 into 16:9", 400, 300, {1600, 900}, {200, 0, 1400, 900}, {0, -150, 1600, 1050}},
        {"4:3 into 9:16", 400, 300, {900, 1600}, {0, 462.5f, 900, 1137.5f}, {-616.6667f, 0, 1516.6667f, 1600}},
        {"square into 16:9", 500, 500, {1600, 900}, {350, 0, 1250, 900}, {0, -350, 1600, 1250}},
        {"tall into 16:9", 300, 600, {1600, 900}, {575, 0, 1025, 900}, {0, -1150, 1600, 2050}},
        {"tall into 9:16", 300, 600, {900, 1600}, {50, 0, 850, 1600}, {0, -100, 900, 1700}},
        {"same aspect", 160, 90, {1600, 900}, {0, 0, 1600, 900}, {0, 0, 1600, 900}},
    };
    // The tolerance is absolute because some expected edges, such as -616.6667, are rounded
    // thirds.
    const auto expectBox = [](const PictureRectangle& r, const Box& box, const char* which) {
        EXPECT_NEAR(r[1].x, box.left, 0.01f) << which;
        EXPECT_NEAR(r[1].y, box.top, 0.01f) << which;
        EXPECT_NEAR(r[3].x, box.right, 0.01f) << which;
        EXPECT_NEAR(r[2].y, box.bottom, 0.01f) << which;
        EXPECT_EQ(r[0].u, 0.0f) << which;
        EXPECT_EQ(r[3].v, 0.0f) << which;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scaled = [&](PictureScaling scaling) {
            return ScaledRectangle(scaling, c.pictureWidth, c.pictureHeight, c.target);
        };
        expectBox(scaled(PictureScaling::Fit), c.fit, "fit");
        expectBox(scaled(PictureScaling::Fill), c.fill, "fill");
        const auto w = static_cast<float>(c.target.width);
        const auto h = static_cast<float>(c.target.height);
        expectBox(scaled(PictureScaling::Stretch), {0, 0, w, h}, "stretch");

        for (const PictureScaling scaling : {PictureScaling::Fit, PictureScaling::Fill}) {
            const auto matrix = PictureMatrix(c.target, scaled(scaling), c.target, c.pictureWidth, c.pictureHeight, false);
            EXPECT_FLOAT_EQ(matrix.m[0][0], matrix.m[1][1]) << "aspect kept";
            // Maps the picture's centre through scale and translation. Filling 1600 x 900 with 400
            // x 300 gives 200 x 4 + 0 = 800 and 150 x 4 - 150 = 450, half of each target side.
            const float centreX = 0.5f * static_cast<float>(c.pictureWidth) * matrix.m[0][0] + matrix.m[3][0];
            const float centreY = 0.5f * static_cast<float>(c.pictureHeight) * matrix.m[1][1] + matrix.m[3][1];
            EXPECT_NEAR(centreX, w / 2, 0.01f);
            EXPECT_NEAR(centreY, h / 2, 0.01f);
        }
    }
}

// Pictures and targets without area fill the target whatever the mode.
TEST(PictureFit, FillWithoutAreaCoversTheTarget) {
    for (const auto [width, height] : {std::pair{0u, 100u}, {100u, 0u}}) {
        const PictureRectangle filled = FilledRectangle(width, height, kTarget);
        EXPECT_EQ(filled[1].x, 0.0f);
        EXPECT_EQ(filled[3].x, 1600.0f);
        EXPECT_EQ(filled[2].y, 1200.0f);
    }
    // A target without area gives a rectangle of no width, even for a picture that has one.
    EXPECT_EQ(FilledRectangle(100, 100, {0, 0})[3].x, 0.0f);
}

TEST(PictureFit, ScalingToTheBackBufferMultipliesEachAxis) {
    // In 800 x 600 the square is fitted to x 100..700; doubling both axes gives 200..1400 and a
    // bottom of 1200.
    const PictureRectangle scaled = ScaleToBackBuffer(FittedRectangle(1000, 1000, {800, 600}), {800, 600}, kTarget);
    EXPECT_FLOAT_EQ(scaled[1].x, 200.0f);
    EXPECT_FLOAT_EQ(scaled[3].x, 1400.0f);
    EXPECT_FLOAT_EQ(scaled[2].y, 1200.0f);
}

TEST(PictureFit, PicturesAndTargetsWithoutAreaNeverDivideByZero) {
    for (const auto [width, height] : {std::pair{0u, 100u}, {100u, 0u}, {0u, 0u}}) {
        const PictureRectangle fitted = FittedRectangle(width, height, kTarget);
        EXPECT_EQ(fitted[3].x, 1600.0f);
        EXPECT_EQ(fitted[2].y, 1200.0f);
        // Only finiteness is checked, since no scale is meaningful for a picture without area; an
        // infinity or NaN here would spread to everything drawn through the matrix.
        const auto matrix = PictureMatrix(kTarget, fitted, kTarget, width, height, true);
        EXPECT_TRUE(std::isfinite(matrix.m[0][0]) && std::isfinite(matrix.m[1][1]));
    }
    const PictureRectangle none = FittedRectangle(1000, 1000, {0, 0});
    EXPECT_EQ(none[3].x, 0.0f);
    // Here the picture has area but the first size and the rectangle have none, which is a
    // different zero from the loop's.
    EXPECT_TRUE(std::isfinite(PictureMatrix({0, 0}, none, kTarget, 1000, 1000, false).m[0][0]));
}

}  // namespace
