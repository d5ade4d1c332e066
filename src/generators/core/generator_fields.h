#pragma once
// Pieces of the generator records' field walks: the head of one class level, and parameters
// whose stored form differs from their value type or whose reading must tell their observers.

#include "document/field_walk.h"
#include "params/param.h"
#include "params/rectangle_param.h"

// The head of one class level inside a generator record: the level's class name and its own
// version, kept as read so that writing gives the same bytes. Where a level stands decides its
// class, so the name selects nothing and any spelling reads (a registered name may open a level
// too, as "DS_FlowConstructor" does inside rain); only the version steers the level's fields.
struct LevelHead {
    WideString name;
    std::int32_t version;
};

// The section of one level, open for the life of the object: reading fills the head, writing
// emits it, inspection shows it as read.
class GeneratorLevel {
public:
    GeneratorLevel(FieldWalk& walk, LevelHead& head) : section_(walk, head.name, head.version) {}

private:
    FieldWalk::Section section_;
};

// A signed parameter stored as an unsigned 32-bit value; `asLong` selects the long form.
void WalkUnsignedBits(FieldWalk& walk, const char* name, PlainParam<std::int32_t>& parameter, bool asLong = false);
// An unsigned parameter stored as a signed 32-bit value (colours).
void WalkSignedBits(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter);
// An unsigned parameter whose reading goes through SetValue, so that derived values follow.
void WalkNotified(FieldWalk& walk, const char* name, PlainParam<std::uint32_t>& parameter);
// A rectangle's six values: left, right, top, bottom, extra1, extra2, each an unsigned 32-bit value.
void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle);
