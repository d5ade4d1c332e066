#pragma once
// Pieces of the generator records' field walks: the head of one class level, parameters whose
// stored form differs from their value type or whose reading must tell their observers, and the
// rectangle of a view.

#include "document/field_walk.h"
#include "document/record_level.h"
#include "params/param.h"
#include "params/param_fields.h"
#include "params/rectangle_param.h"

// The head of one class level inside a generator record, kept as read (LevelHead).
using GeneratorLevel = RecordLevel;

// A rectangle's six values: left, right, top, bottom, extra1, extra2, each an unsigned 32-bit value.
void WalkRectangle(FieldWalk& walk, RectangleParam& rectangle);
