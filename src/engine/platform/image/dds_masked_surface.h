#pragma once
// A whole uncompressed DDS surface: rows of pixels whose channels sit under bit masks.

#include <cstdint>
#include <span>

#include "platform/image/decoded_image.h"
#include "platform/image/dds_layout.h"

namespace platform::image {

// Bytes of pixel data in one row, without any padding.
std::uint64_t MaskedRowBytes(const DdsMaskedLayout& layout, std::uint32_t width);

// Bytes a surface needs: every row but the last takes `pitch`, the last only its pixels.
std::uint64_t MaskedSurfaceBytes(const DdsMaskedLayout& layout, std::uint32_t width, std::uint32_t height,
                                 std::uint64_t pitch);

// Decodes into `out` (SignedRg8 for the signed layout, Rgba8 otherwise). `data` must hold at least
// MaskedSurfaceBytes(layout, width, height, pitch) and `pitch` be at least MaskedRowBytes.
void DecodeMaskedSurface(const DdsMaskedLayout& layout, std::span<const std::uint8_t> data, std::uint64_t pitch,
                         std::uint32_t width, std::uint32_t height, DecodedImage& out);

}  // namespace platform::image
