#pragma once
// The centre (extra1, extra2) of an object's placement that a new object takes from its picture:
// the middle of it, halves rounded down. A description may leave either value out; it then stands
// in the middle too, filled once the slide's picture is known (after the whole description is
// read, as the picture's bytes come at its end).

#include <cstdint>

#include "document/field_walk.h"
#include "params/rectangle_param.h"

// Puts the centre of `placement` in the middle of a width x height picture.
void CentreOnPicture(RectangleParam& placement, std::uint32_t width, std::uint32_t height);

class LeftOutCentre {
public:
    // Notes which centre values a description leaves out; call before the placement is walked,
    // while the open record holds it. Reading bytes leaves nothing out.
    void Note(const FieldWalk& walk);
    bool Any() const { return x_ || y_; }
    // Puts the values left out in the middle of a width x height picture; none is left out then.
    void Fill(RectangleParam& placement, std::uint32_t width, std::uint32_t height);

private:
    bool x_ = false;
    bool y_ = false;
};
