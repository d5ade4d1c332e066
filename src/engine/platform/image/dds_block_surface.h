#pragma once
// A whole DXT-compressed surface: rows of 4x4 blocks covering any width and height.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/dds_layout.h"

namespace platform::image {

// Bytes taken by one surface of the given size; partial blocks at the right and bottom edges
// count whole.
std::uint64_t DxtSurfaceBytes(DdsBlockFormat format, std::uint32_t width, std::uint32_t height);

// Decodes into top-down RGBA rows. `data` must hold at least DxtSurfaceBytes(format, width, height).
void DecodeDxtSurface(DdsBlockFormat format, std::span<const std::uint8_t> data, std::uint32_t width,
                      std::uint32_t height, std::vector<std::uint8_t>& rgba);

}  // namespace platform::image
