#pragma once
// The identity of a linked resource: a file path and its modification time (seconds since
// 1970), or a resource library's file name and the resource number.

#include <compare>
#include <cstdint>

#include "document/primitives.h"

struct ResourceKey {
    WideString name;
    std::int64_t stamp = 0;

    auto operator<=>(const ResourceKey&) const = default;

    // True when the name's extension, from its last ".", is ".dll" in any letter case.
    bool NamesLibrary() const;
};
