#pragma once
// The system's GUID source: sixteen bytes of a fresh random (version 4) GUID, drawn from the
// operating system's random device, so that no two calls in any run give the same value. The C
// runtime's rand() sequence is not touched.

#include <array>
#include <cstdint>

namespace crt {

// Bytes in the order of the GUID's fields (data1 and data2, data3 most significant byte first,
// then data4); the version nibble is 4 and the variant bits are 10.
std::array<std::uint8_t, 16> FreshGuidBytes();

}  // namespace crt
