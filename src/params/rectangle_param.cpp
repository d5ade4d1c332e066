#include "params/rectangle_param.h"

#include "render/picture_placement.h"

bool RectangleParam::Contains(float x, float y) const
{
    const auto point = CurrentPicturePlacement().WindowToPicture(x, y);
    if (!point) return false;
    return static_cast<float>(left.Value()) <= point->x && point->x <= static_cast<float>(right.Value()) &&
           static_cast<float>(top.Value()) <= point->y && point->y <= static_cast<float>(bottom.Value());
}
