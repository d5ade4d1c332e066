/*
 * Decodes a block-compressed surface by visiting its 4x4 blocks row by row, unpacking each into a
 * scratch texel array and copying the visible part into the RGBA image. Size calculation and
 * decoding share the same rounding, so a buffer of DxtSurfaceBytes covers every block that the
 * loops read.
 */
#include "platform/image/dds_block_surface.h"

#include <algorithm>
#include <cstring>

#include "platform/image/dxt_blocks.h"

namespace platform::image {

namespace {

// Bc2 and Bc3 blocks have the same size, so one constant serves both.
std::size_t BlockBytes(DdsBlockFormat format) {
    return format == DdsBlockFormat::Bc1 ? kDxt1BlockBytes : kDxt5BlockBytes;
}

std::uint64_t BlocksAcross(std::uint32_t pixels) {
    // Widening before the addition prevents wrapping near the 32-bit limit. Five pixels give (5 +
    // 3) / 4 = 2 blocks.
    return (static_cast<std::uint64_t>(pixels) + kDxtBlockSide - 1) / kDxtBlockSide;
}

void DecodeBlock(DdsBlockFormat format, std::span<const std::uint8_t> block, DxtTexels& texels) {
    switch (format) {
        case DdsBlockFormat::Bc1: DecodeDxt1Block(block.first<kDxt1BlockBytes>(), texels); break;
        case DdsBlockFormat::Bc2: DecodeDxt3Block(block.first<kDxt5BlockBytes>(), texels); break;
        case DdsBlockFormat::Bc3: DecodeDxt5Block(block.first<kDxt5BlockBytes>(), texels); break;
    }
}

// Copies the part of a block that lies inside the image.
void StoreBlock(const DxtTexels& texels, std::size_t left, std::size_t top, std::uint32_t width, std::uint32_t height,
                std::vector<std::uint8_t>& rgba) {
    // At width 6 the second block starts at 4 and supplies only two columns; copying all four
    // would spill into the next row.
    const std::size_t columns = std::min<std::size_t>(kDxtBlockSide, width - left);
    const std::size_t rows = std::min<std::size_t>(kDxtBlockSide, height - top);
    for (std::size_t y = 0; y < rows; ++y) {
        std::uint8_t* target = rgba.data() + ((top + y) * width + left) * 4;
        std::memcpy(target, texels.data() + y * kDxtBlockSide * 4, columns * 4);
    }
}

}  // namespace

std::uint64_t DxtSurfaceBytes(DdsBlockFormat format, std::uint32_t width, std::uint32_t height) {
    return BlocksAcross(width) * BlocksAcross(height) * BlockBytes(format);
}

void DecodeDxtSurface(DdsBlockFormat format, std::span<const std::uint8_t> data, std::uint32_t width,
                      std::uint32_t height, std::vector<std::uint8_t>& rgba) {
    rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    const std::size_t blockBytes = BlockBytes(format);
    const std::size_t blocksAcross = BlocksAcross(width);
    const std::size_t blocksDown = BlocksAcross(height);
    DxtTexels texels{};
    for (std::size_t by = 0; by < blocksDown; ++by) {
        for (std::size_t bx = 0; bx < blocksAcross; ++bx) {
            // subspan does not check its range, so the caller has to compare the data length with
            // DxtSurfaceBytes beforehand.
            DecodeBlock(format, data.subspan((by * blocksAcross + bx) * blockBytes, blockBytes), texels);
            StoreBlock(texels, bx * kDxtBlockSide, by * kDxtBlockSide, width, height, rgba);
        }
    }
}

}  // namespace platform::image
