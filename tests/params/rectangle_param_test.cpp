#include "params/rectangle_param.h"

#include <gtest/gtest.h>

#include "render/picture_placement.h"

namespace {

// Publishes a placement for the test and restores the program's record afterwards.
class RectangleParamContains : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = CurrentPicturePlacement();
        // Window pixels double horizontally on the back buffer, vertically they stay.
        // The picture (600 x 300 pixels) covers back-buffer x 200..1400 and y 100..700.
        PicturePlacement& placement = CurrentPicturePlacement();
        placement.rectangle = {{{200, 700, 1, 0, 1}, {200, 100, 1, 0, 0}, {1400, 700, 1, 1, 1},
                                {1400, 100, 1, 1, 0}}};
        placement.scaleX = 2.0f;
        placement.scaleY = 1.0f;
        placement.pictureWidth = 600;
        placement.pictureHeight = 300;
        // Picture x = window x - 100, picture y = (window y - 100) / 2.
        rectangle_.left.SetValue(100);
        rectangle_.right.SetValue(300);
        rectangle_.top.SetValue(50);
        rectangle_.bottom.SetValue(250);
    }
    void TearDown() override { CurrentPicturePlacement() = saved_; }

    RectangleParam rectangle_;

private:
    PicturePlacement saved_;
};

TEST_F(RectangleParamContains, MapsWindowPointsThroughThePlacementWithInclusiveEdges)
{
    struct Case {
        float x;
        float y;
        bool inside;
    };
    const Case cases[] = {
        {300, 400, true},   // picture (200, 150)
        {200, 200, true},   // top-left corner, on both edges
        {400, 600, true},   // bottom-right corner
        {199, 400, false},  // just left
        {401, 400, false},  // just right
        {300, 199, false},  // just above
        {300, 601, false},  // just below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectangle_.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(RectangleParamContains, PlacementWithoutWidthOrHeightContainsNothing)
{
    // Height but no width.
    PicturePlacement& placement = CurrentPicturePlacement();
    placement.rectangle[3].x = placement.rectangle[1].x;
    EXPECT_FALSE(placement.WindowToPicture(200, 200).has_value());
    EXPECT_FALSE(rectangle_.Contains(200, 200));

    // Width but no height.
    placement = PicturePlacement{};
    placement.rectangle[3].x = 1400;
    EXPECT_FALSE(placement.WindowToPicture(200, 200).has_value());
}

}  // namespace
