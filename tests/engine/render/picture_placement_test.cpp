#include "render/picture_placement.h"

#include <gtest/gtest.h>

namespace {

// Window pixels double horizontally on the back buffer, vertically they stay. The picture
// (600 x 300 pixels) covers back-buffer x 200..1400 and y 100..700, so picture x = window x - 100
// and picture y = (window y - 100) / 2.
PicturePlacement Placement()
{
    PicturePlacement placement;
    placement.rectangle = {{{200, 700, 1, 0, 1}, {200, 100, 1, 0, 0}, {1400, 700, 1, 1, 1}, {1400, 100, 1, 1, 0}}};
    placement.scaleX = 2.0f;
    placement.scaleY = 1.0f;
    placement.pictureWidth = 600;
    placement.pictureHeight = 300;
    return placement;
}

TEST(PicturePlacement, WindowPointsMapThroughTheScaleAndTheRectangle)
{
    struct Case {
        float x, y;
        float pictureX, pictureY;
    };
    const Case cases[] = {{300, 400, 200, 150}, {100, 100, 0, 0}, {700, 700, 600, 300}, {50, 0, -50, -50}};
    const PicturePlacement placement = Placement();
    for (const Case& c : cases) {
        const auto point = placement.WindowToPicture(c.x, c.y);
        ASSERT_TRUE(point.has_value());
        EXPECT_FLOAT_EQ(point->x, c.pictureX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(point->y, c.pictureY) << c.x << ", " << c.y;
    }
}

TEST(PicturePlacement, PlacementWithoutWidthOrHeightMapsNothing)
{
    PicturePlacement noWidth = Placement();
    noWidth.rectangle[3].x = noWidth.rectangle[1].x;
    EXPECT_FALSE(noWidth.WindowToPicture(200, 200).has_value());

    PicturePlacement noHeight;
    noHeight.rectangle[3].x = 1400;
    EXPECT_FALSE(noHeight.WindowToPicture(200, 200).has_value());
}

}  // namespace
