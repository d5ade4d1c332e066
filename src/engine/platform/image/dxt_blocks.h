#pragma once
// Decoding of single 4x4 blocks of the DXT1, DXT3 and DXT5 compressed formats.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::image {

inline constexpr std::size_t kDxtBlockSide = 4;
inline constexpr std::size_t kDxt1BlockBytes = 8;
inline constexpr std::size_t kDxt5BlockBytes = 16;

// Sixteen texels in rows of four, top row first, four bytes (R, G, B, A) each.
using DxtTexels = std::array<std::uint8_t, kDxtBlockSide * kDxtBlockSide * 4>;

// DXT1: two 5:6:5 colours and sixteen 2-bit indices. When the first colour is not greater than the
// second, index 2 is their midpoint and index 3 is transparent black.
void DecodeDxt1Block(std::span<const std::uint8_t, kDxt1BlockBytes> block, DxtTexels& texels);

// DXT3: sixteen explicit 4-bit alphas, then a colour block always read in its four-colour mode.
void DecodeDxt3Block(std::span<const std::uint8_t, kDxt5BlockBytes> block, DxtTexels& texels);

// DXT5: two alpha endpoints and sixteen 3-bit alpha indices, then a four-colour colour block.
void DecodeDxt5Block(std::span<const std::uint8_t, kDxt5BlockBytes> block, DxtTexels& texels);

}  // namespace platform::image
