#pragma once
// GUIDs as the document names them: 38 characters in registry form,
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <array>
#include <compare>
#include <cstdint>

#include "document/primitives.h"

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool IsNull() const { return *this == Guid{}; }
    auto operator<=>(const Guid&) const = default;
};

// Parses the registry form (hex digits in either case). Anything else yields the all-zero GUID,
// which names no stored file.
Guid ParseGuid(std::u16string_view text);

// The registry form in upper case.
WideString FormatGuid(const Guid& guid);

// A GUID no other call gives, from the system's GUID source.
Guid NewGuid();
