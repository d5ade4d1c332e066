#pragma once
// The pieces of the generator records' field walks: the head of each class level, kept as read
// (document/record_level.h), and the parameters with a stored form of their own
// (params/param_fields.h).

#include "document/record_level.h"
#include "params/param_fields.h"

using GeneratorLevel = RecordLevel;
