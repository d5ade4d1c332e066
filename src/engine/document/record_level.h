#pragma once
// The head of one class level inside a record whose levels follow each other (a variant's own
// fields, then its base class's): the level's class name and its own version.
//
// Where a level stands decides its class, so the name selects nothing and any spelling reads (a
// registered name may open a level too, as "DS_FlowConstructor" does inside rain); the head is
// kept as read, so that writing gives back the same bytes, and only the version steers the
// level's fields.

#include <cstdint>

#include "document/field_walk.h"

struct LevelHead {
    WideString name;
    std::int32_t version;
};

class RecordLevel {
public:
    // Reading fills the head, writing emits it, inspection shows it as read.
    RecordLevel(FieldWalk& walk, LevelHead& head) : section_(walk, head.name, head.version) {}

private:
    FieldWalk::Section section_;
};
