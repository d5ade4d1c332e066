#include "params/rectangle_param.h"

#include <gtest/gtest.h>

#include <memory>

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

// Counts the changes of the rectangle as a whole, and the value each edge had when told.
class RectangleWatcher {
public:
    explicit RectangleWatcher(RectangleParam& rectangle) : rectangle_(&rectangle) {
        Bind(rectangle, std::make_unique<ChangeController<RectangleWatcher>>(&RectangleWatcher::Changed, *this), owner_);
    }
    void Changed() {
        ++changes;
        leftSeen = rectangle_->left.Value();
    }
    int changes = 0;
    std::int32_t leftSeen = 0;

private:
    RectangleParam* rectangle_;
    ControllerOwner owner_;
};

// A change of any of the six values is a change of the rectangle; Assign and equal values are not.
TEST(RectangleParamChanges, AnyValueChangeTellsTheRectanglesObservers)
{
    RectangleParam rectangle;
    RectangleWatcher watcher(rectangle);
    rectangle.left.SetValue(5);
    EXPECT_EQ(watcher.changes, 1);
    EXPECT_EQ(watcher.leftSeen, 5);
    rectangle.extra2.SetValue(7);
    EXPECT_EQ(watcher.changes, 2);
    rectangle.extra2.SetValue(7);
    rectangle.bottom.Assign(PlainParam<std::int32_t>(9));
    EXPECT_EQ(watcher.changes, 2);
    EXPECT_EQ(rectangle.bottom.Undo().LastValue(), 9);

    // A copy tells only its own observers.
    RectangleParam copy(rectangle);
    EXPECT_EQ(copy.left.Value(), 5);
    copy.top.SetValue(3);
    EXPECT_EQ(watcher.changes, 2);
    RectangleWatcher copyWatcher(copy);
    copy.right.SetValue(4);
    EXPECT_EQ(copyWatcher.changes, 1);
    EXPECT_EQ(watcher.changes, 2);
}

}  // namespace
