#include "platform/image/dxt_blocks.h"

namespace platform::image {

namespace {

using Rgba = std::array<std::uint8_t, 4>;
using ColourPalette = std::array<Rgba, 4>;
using AlphaPalette = std::array<std::uint8_t, 8>;

std::uint32_t Read16(std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes) {
    return Read16(bytes) | (Read16(bytes.subspan(2)) << 16);
}

Rgba ExpandRgb565(std::uint32_t colour) {
    const std::uint32_t r = (colour >> 11) & 0x1F;
    const std::uint32_t g = (colour >> 5) & 0x3F;
    const std::uint32_t b = colour & 0x1F;
    return {static_cast<std::uint8_t>((r << 3) | (r >> 2)), static_cast<std::uint8_t>((g << 2) | (g >> 4)),
            static_cast<std::uint8_t>((b << 3) | (b >> 2)), 255};
}

// (weightA * a + weightB * b) / (weightA + weightB), rounded to nearest, on each colour channel.
Rgba Blend(const Rgba& a, const Rgba& b, std::uint32_t weightA, std::uint32_t weightB) {
    const std::uint32_t total = weightA + weightB;
    Rgba out{0, 0, 0, 255};
    for (std::size_t c = 0; c < 3; ++c) {
        out[c] = static_cast<std::uint8_t>((weightA * a[c] + weightB * b[c] + total / 2) / total);
    }
    return out;
}

ColourPalette MakeColourPalette(std::uint32_t colour0, std::uint32_t colour1, bool allowTransparent) {
    const Rgba c0 = ExpandRgb565(colour0);
    const Rgba c1 = ExpandRgb565(colour1);
    if (colour0 > colour1 || !allowTransparent) return {c0, c1, Blend(c0, c1, 2, 1), Blend(c0, c1, 1, 2)};
    return {c0, c1, Blend(c0, c1, 1, 1), Rgba{0, 0, 0, 0}};
}

// The 8-byte colour block: endpoints, then 2-bit indices from the lowest bits up.
void DecodeColourBlock(std::span<const std::uint8_t> block, bool allowTransparent, DxtTexels& texels) {
    const ColourPalette palette = MakeColourPalette(Read16(block), Read16(block.subspan(2)), allowTransparent);
    const std::uint32_t indices = Read32(block.subspan(4));
    for (std::size_t texel = 0; texel < 16; ++texel) {
        const Rgba& colour = palette[(indices >> (2 * texel)) & 0x3];
        for (std::size_t c = 0; c < 4; ++c) texels[texel * 4 + c] = colour[c];
    }
}

AlphaPalette MakeAlphaPalette(std::uint32_t alpha0, std::uint32_t alpha1) {
    AlphaPalette palette{static_cast<std::uint8_t>(alpha0), static_cast<std::uint8_t>(alpha1)};
    const std::uint32_t steps = alpha0 > alpha1 ? 7 : 5;
    for (std::uint32_t i = 1; i < steps; ++i) {
        palette[i + 1] = static_cast<std::uint8_t>(((steps - i) * alpha0 + i * alpha1 + steps / 2) / steps);
    }
    if (steps == 5) {
        palette[6] = 0;
        palette[7] = 255;
    }
    return palette;
}

std::uint64_t Read48(std::span<const std::uint8_t> bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 6; ++i) value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

void DecodeDxt1Block(std::span<const std::uint8_t, kDxt1BlockBytes> block, DxtTexels& texels) {
    DecodeColourBlock(block, true, texels);
}

void DecodeDxt3Block(std::span<const std::uint8_t, kDxt5BlockBytes> block, DxtTexels& texels) {
    DecodeColourBlock(block.subspan<8>(), false, texels);
    for (std::size_t texel = 0; texel < 16; ++texel) {
        const std::uint32_t nibble = (block[texel / 2] >> (4 * (texel % 2))) & 0xF;
        texels[texel * 4 + 3] = static_cast<std::uint8_t>(nibble * 17);
    }
}

void DecodeDxt5Block(std::span<const std::uint8_t, kDxt5BlockBytes> block, DxtTexels& texels) {
    DecodeColourBlock(block.subspan<8>(), false, texels);
    const AlphaPalette palette = MakeAlphaPalette(block[0], block[1]);
    const std::uint64_t indices = Read48(block.subspan(2, 6));
    for (std::size_t texel = 0; texel < 16; ++texel) {
        texels[texel * 4 + 3] = palette[(indices >> (3 * texel)) & 0x7];
    }
}

}  // namespace platform::image
