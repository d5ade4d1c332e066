#pragma once
// Writes uncompressed 32-bit TGA files with a top-left origin (test fixtures, asset tools).

#include <cstdint>
#include <span>
#include <vector>

namespace platform::image {

// The TGA file for `width` x `height` RGBA pixels in top-down rows. Empty when a side is zero or
// over 65535, or the sizes do not match the pixels.
std::vector<std::uint8_t> EncodeTga(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba);

}  // namespace platform::image
