#pragma once
// Little- and big-endian integers in byte buffers, for the file and resource containers the
// program reads and writes. Readers do not check bounds: their callers have.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

template <typename Unsigned>
Unsigned ReadLittleEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value |= static_cast<Unsigned>(bytes[offset + i]) << (8 * i);
    return value;
}

template <typename Unsigned>
Unsigned ReadBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset) {
    Unsigned value = 0;
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) value = static_cast<Unsigned>((value << 8) | bytes[offset + i]);
    return value;
}

template <typename Unsigned>
void AppendLittleEndian(std::vector<std::uint8_t>& bytes, Unsigned value) {
    for (std::size_t i = 0; i < sizeof(Unsigned); ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace platform
