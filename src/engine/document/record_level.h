#pragma once
// The head of one class level inside a record whose levels follow each other (a variant's own
// fields, then its base class's): the level's class name and its own version.
//
// Two readings, chosen by the record's owner:
// - checked: the name must be the class's own, because a record whose levels are out of order
//   cannot be read on safely (the layers' picture level);
// - kept as read (LevelHead): where a level stands decides its class, so the name selects
//   nothing and any spelling reads (a registered name may open a level too, as
//   "DS_FlowConstructor" does inside rain); writing gives back the same bytes, and only the
//   version steers the level's fields (the generators' levels).

#include <cstddef>
#include <cstdint>

#include "document/field_walk.h"

struct LevelHead {
    WideString name;
    std::int32_t version;
};

class RecordLevel {
public:
    // Checked: reading fails on any other name.
    RecordLevel(FieldWalk& walk, const char16_t* className, std::int32_t& version);
    // Kept as read: reading fills the head, writing emits it, inspection shows it as read.
    RecordLevel(FieldWalk& walk, LevelHead& head) : offset_(0), section_(walk, head.name, head.version) {}

private:
    WideString name_;
    std::size_t offset_;
    FieldWalk::Section section_;
};
