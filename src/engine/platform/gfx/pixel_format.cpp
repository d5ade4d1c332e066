/*
 * Converts single pixels between their stored bytes and four floats, and answers size and kind
 * questions about formats. DecodeTexel and EncodeTexel use the same byte order per format, so a
 * channel that is stored comes back within rounding, while one that is not stored reads back as a
 * fixed value. Unsigned channels cover 0 to 1 and signed ones -1 to 1; values outside are clamped
 * when encoding.
 */
#include "platform/gfx/pixel_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gfx {
namespace {

float Unorm8(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

std::uint8_t ToUnorm8(float value) {
    // Rounds to the nearest step: 0.5 gives 127.5 and is stored as 128. Clamping first keeps 1.2
    // from wrapping round to a small byte.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float Snorm8(std::uint8_t value) {
    // The byte 0x80 is -128, and -128 / 127 lies just below -1, so both -128 and -127 decode to
    // -1.
    return std::max(static_cast<float>(static_cast<std::int8_t>(value)) / 127.0f, -1.0f);
}

std::uint8_t ToSnorm8(float value) {
    // -1 becomes -127, so -128 is never written; 0.5 gives 63.5 and is stored as 64.
    const long step = std::lround(std::clamp(value, -1.0f, 1.0f) * 127.0f);
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(step));
}

float Snorm16(const std::uint8_t* bytes) {
    std::int16_t value;
    // memcpy avoids an unaligned read, since the pointer may be odd. The value is taken in the
    // machine's own byte order, and ToSnorm16 writes it the same way.
    std::memcpy(&value, bytes, sizeof value);
    return std::max(static_cast<float>(value) / 32767.0f, -1.0f);
}

void ToSnorm16(float value, std::uint8_t* bytes) {
    const auto step = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
    std::memcpy(bytes, &step, sizeof step);
}

}  // namespace

std::uint32_t BytesPerPixel(Format format) {
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
        case Format::V16U16:
        case Format::D24S8:
            return 4;
        case Format::V8U8:
            return 2;
        case Format::A8:
        case Format::L8:
            return 1;
        case Format::Unknown:
            break;
    }
    // A size computed from an unknown format comes out as 0, so callers must not divide by this
    // result unchecked.
    return 0;
}

bool IsTextureFormat(Format format) { return format != Format::Unknown && format != Format::D24S8; }

bool IsSignedFormat(Format format) { return format == Format::V8U8 || format == Format::V16U16; }

Texel DecodeTexel(Format format, const std::uint8_t* bytes) {
    switch (format) {
        case Format::A8R8G8B8:
            // Memory order is blue, green, red, alpha, the little-endian layout of 0xAARRGGBB, so
            // red is at index 2.
            return {Unorm8(bytes[2]), Unorm8(bytes[1]), Unorm8(bytes[0]), Unorm8(bytes[3])};
        case Format::X8R8G8B8:
            return {Unorm8(bytes[2]), Unorm8(bytes[1]), Unorm8(bytes[0]), 1.0f};
        case Format::A8:
            return {0.0f, 0.0f, 0.0f, Unorm8(bytes[0])};
        case Format::L8:
            return {Unorm8(bytes[0]), Unorm8(bytes[0]), Unorm8(bytes[0]), 1.0f};
        case Format::V8U8:
            return {Snorm8(bytes[0]), Snorm8(bytes[1]), 1.0f, 1.0f};
        case Format::V16U16:
            return {Snorm16(bytes), Snorm16(bytes + 2), 1.0f, 1.0f};
        case Format::D24S8:
        case Format::Unknown:
            break;
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

void EncodeTexel(Format format, const Texel& texel, std::uint8_t* bytes) {
    const auto [red, green, blue, alpha] = texel;
    switch (format) {
        case Format::A8R8G8B8:
        case Format::X8R8G8B8:
            bytes[0] = ToUnorm8(blue);
            bytes[1] = ToUnorm8(green);
            bytes[2] = ToUnorm8(red);
            // The unused byte is written as 0xFF, which is also opaque if the pixel is later read
            // as A8R8G8B8.
            bytes[3] = format == Format::A8R8G8B8 ? ToUnorm8(alpha) : 0xFF;
            return;
        case Format::A8:
            bytes[0] = ToUnorm8(alpha);
            return;
        case Format::L8:
            // The weights add up to 1, so white stays 255; pure red gives 0.2125 * 255 = 54.2,
            // stored as 54. Alpha is dropped and decodes as 1.
            bytes[0] = ToUnorm8(0.2125f * red + 0.7154f * green + 0.0721f * blue);
            return;
        case Format::V8U8:
            bytes[0] = ToSnorm8(red);
            bytes[1] = ToSnorm8(green);
            return;
        case Format::V16U16:
            ToSnorm16(red, bytes);
            ToSnorm16(green, bytes + 2);
            return;
        case Format::D24S8:
        case Format::Unknown:
            // Nothing is written for these formats, so the destination keeps its old bytes.
            return;
    }
}

}  // namespace platform::gfx
