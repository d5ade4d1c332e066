#pragma once
// Texel formats of textures and surfaces, their memory layout, and conversion of one texel to and
// from four floats (red, green, blue, alpha) as a texture stage reads it.
//
//   A8R8G8B8  4 bytes: B, G, R, A
//   X8R8G8B8  4 bytes: B, G, R, unused; alpha reads as 1
//   A8        1 byte: alpha; colour reads as 0
//   L8        1 byte: luminance, read into red, green and blue; alpha reads as 1
//   V8U8      2 signed bytes: U then V, read into red and green as -1..1 (value / 127, -128 as -1);
//             blue and alpha read as 1
//   V16U16    2 signed 16-bit words: U then V, read as -1..1 (value / 32767); blue and alpha 1
//   D24S8     the depth-stencil surface (not a texture format)

#include <array>
#include <cstdint>

namespace platform::gfx {

enum class Format : std::uint8_t {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    A8,
    L8,
    V8U8,
    V16U16,
    D24S8,
};

using Texel = std::array<float, 4>;  // red, green, blue, alpha

// Bytes per texel; 0 for Unknown.
std::uint32_t BytesPerPixel(Format format);

// True for the formats a texture can be created with.
bool IsTextureFormat(Format format);

// True for V8U8 and V16U16.
bool IsSignedFormat(Format format);

// Reads the texel at `bytes` (BytesPerPixel(format) bytes).
Texel DecodeTexel(Format format, const std::uint8_t* bytes);

// Writes the texel, rounding to the nearest step and clamping to the format's range; L8 keeps the
// luminance 0.2125 R + 0.7154 G + 0.0721 B, signed formats keep red and green.
void EncodeTexel(Format format, const Texel& texel, std::uint8_t* bytes);

}  // namespace platform::gfx
