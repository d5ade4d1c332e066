#pragma once
// A rectangle in layer-picture pixels, held as six parameters so that each edge can be observed.

#include <cstdint>

#include "params/param.h"

class RectangleParam : public ObservableParam {
public:
    // True when a point in picture pixels falls on or inside the edges. Window points are mapped
    // into picture pixels first (PicturePlacement::WindowToPicture).
    bool Contains(float x, float y) const;

    Param<std::int32_t> left;
    Param<std::int32_t> right;
    Param<std::int32_t> top;
    Param<std::int32_t> bottom;
    // Owner-defined: a centre point or an offset, depending on the item.
    PlainParam<std::int32_t> extra1;
    PlainParam<std::int32_t> extra2;
};
