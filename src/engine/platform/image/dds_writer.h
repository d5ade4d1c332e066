#pragma once
// Writes uncompressed DDS files (test fixtures, and the tools that build our resource library).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/dds_header.h"

namespace platform::image {

// The pixel layouts we write, each with the input it expects, in top-down rows:
enum class DdsWriteFormat {
    A8R8G8B8,  // four bytes a pixel: R, G, B, A
    V8U8,      // two signed bytes a pixel: U, V (the SignedRg8 layout)
    L8,        // one luminance byte a pixel
    A8,        // one alpha byte a pixel
};

// The magic and the 124-byte header, followed by the extension header when `header.hasDx10`
// (the pixel format's FourCC is then written as "DX10").
std::vector<std::uint8_t> EncodeDdsHeader(const DdsHeader& header);

// A complete single-level DDS file. Empty when a side is zero or the pixels do not match the sizes.
std::vector<std::uint8_t> EncodeDds(std::uint32_t width, std::uint32_t height, DdsWriteFormat format,
                                    std::span<const std::uint8_t> pixels);

}  // namespace platform::image
