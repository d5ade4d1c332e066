#include "params/param_fields.h"

void WalkUnsignedBits(FieldWalk& walk, const char* name, PlainParam<std::int32_t>& parameter, bool asLong) {
    auto bits = static_cast<std::uint32_t>(parameter.Value());
    if (asLong) {
        walk.ULong(name, bits);
    } else {
        walk.UInt(name, bits);
    }
    parameter.StoredValue() = static_cast<std::int32_t>(bits);
}

void WalkSignedBits(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter) {
    auto bits = static_cast<std::int32_t>(parameter.Value());
    walk.Colour(name, bits);
    parameter.StoredValue() = static_cast<std::uint32_t>(bits);
}

void WalkNotified(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter) {
    std::uint32_t value = parameter.Value();
    walk.UInt(name, value);
    if (walk.Reading()) parameter.SetValue(value);
}

void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle) {
    WalkUnsignedBits(walk, "left", rectangle.left, true);
    WalkUnsignedBits(walk, "right", rectangle.right, true);
    WalkUnsignedBits(walk, "top", rectangle.top, true);
    WalkUnsignedBits(walk, "bottom", rectangle.bottom, true);
    WalkUnsignedBits(walk, "extra1", rectangle.extra1, true);
    WalkUnsignedBits(walk, "extra2", rectangle.extra2, true);
}
