#pragma once
// Value types that the document format stores directly.

#include <cstdint>
#include <string>
#include <string_view>

// Text is UTF-16 throughout, as the document stores it.
using WideString = std::u16string;

// A point of two signed 32-bit integers, x then y.
struct StoredPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const StoredPoint&) const = default;
};

// UTF-16 to UTF-8 for display; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; invalid bytes become U+FFFD.
WideString FromUtf8(std::string_view text);
