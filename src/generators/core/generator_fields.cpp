#include "generators/core/generator_fields.h"

void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle) {
    WalkUnsignedBits(walk, "left", rectangle.left, true);
    WalkUnsignedBits(walk, "right", rectangle.right, true);
    WalkUnsignedBits(walk, "top", rectangle.top, true);
    WalkUnsignedBits(walk, "bottom", rectangle.bottom, true);
    WalkUnsignedBits(walk, "extra1", rectangle.extra1, true);
    WalkUnsignedBits(walk, "extra2", rectangle.extra2, true);
}
