#include "params/rectangle_param.h"

#include <gtest/gtest.h>

namespace {

TEST(RectangleParamContains, EdgesAreInclusive)
{
    RectangleParam rectangle;
    rectangle.left.SetValue(100);
    rectangle.right.SetValue(300);
    rectangle.top.SetValue(50);
    rectangle.bottom.SetValue(250);
    struct Case {
        float x;
        float y;
        bool inside;
    };
    const Case cases[] = {
        {200, 150, true},     // inside
        {100, 50, true},      // top-left corner, on both edges
        {300, 250, true},     // bottom-right corner
        {99.5f, 150, false},  // just left
        {300.5f, 150, false}, // just right
        {200, 49.5f, false},  // just above
        {200, 250.5f, false}, // just below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectangle.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

}  // namespace
