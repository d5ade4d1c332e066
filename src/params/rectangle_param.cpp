#include "params/rectangle_param.h"

bool RectangleParam::Contains(float x, float y) const
{
    return static_cast<float>(left.Value()) <= x && x <= static_cast<float>(right.Value()) &&
           static_cast<float>(top.Value()) <= y && y <= static_cast<float>(bottom.Value());
}
