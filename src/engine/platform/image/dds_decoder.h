#pragma once
// Our own DDS reader: the top mip level of the first face (or slice), uncompressed or DXT1/3/5.

#include <cstdint>
#include <span>
#include <string>

#include "platform/image/decoded_image.h"

namespace platform::image {

// Decodes the top level into `out` (Rgba8, or SignedRg8 for V8U8). Mip levels, further cube faces
// and volume slices are ignored and may be missing from the file. On failure returns false, leaves
// `out` untouched and says why in `error`.
bool DecodeDds(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

}  // namespace platform::image
