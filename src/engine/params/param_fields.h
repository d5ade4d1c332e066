#pragma once
// Parameters in field walks whose stored form differs from their value type, or whose reading
// must tell their observers.

#include "document/field_walk.h"
#include "params/param.h"
#include "params/rectangle_param.h"

// A signed parameter stored as an unsigned 32-bit value; `asLong` selects the long form.
void WalkUnsignedBits(FieldWalk& walk, const char* name, PlainParam<std::int32_t>& parameter, bool asLong = false);
// A colour reference (0x00BBGGRR): an unsigned parameter stored as a signed 32-bit value.
void WalkSignedBits(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter);
// An unsigned parameter whose reading goes through SetValue, so that derived values follow.
void WalkNotified(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter);
// A rectangle's six values: left, right, top, bottom, extra1, extra2, each an unsigned 32-bit value.
void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle);
