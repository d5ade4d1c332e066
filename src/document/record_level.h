#pragma once
// The head of one class level inside a record: the level's class name and its own version.
// Reading checks the name, because a record whose levels are out of order cannot be read on
// safely.

#include <cstddef>
#include <cstdint>

#include "document/field_walk.h"

class RecordLevel {
public:
    RecordLevel(FieldWalk& walk, const char16_t* className, std::int32_t& version);

private:
    WideString name_;
    std::size_t offset_;
    FieldWalk::Section section_;
};
