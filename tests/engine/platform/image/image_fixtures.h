#pragma once
// Small builders shared by the picture decoder tests.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/decoded_image.h"
#include "platform/image/dds_header.h"

namespace image_test {

using Rgba = std::array<std::uint8_t, 4>;

// The pixel at (x, y) of an Rgba8 picture.
Rgba PixelAt(const platform::image::DecodedImage& image, std::uint32_t x, std::uint32_t y);

// A single-level header with the usual flags set.
platform::image::DdsHeader DdsHeaderFor(std::uint32_t width, std::uint32_t height,
                                        const platform::image::DdsPixelFormat& pixelFormat);

// A pixel format that names its layout by FourCC (or a numeric format code) only.
platform::image::DdsPixelFormat FourCCFormat(std::uint32_t fourCC);

// The header followed by the pixel data.
std::vector<std::uint8_t> DdsFile(const platform::image::DdsHeader& header, std::span<const std::uint8_t> data);

// A DXT1 block of one colour everywhere (both endpoints equal, every index 0).
std::array<std::uint8_t, 8> SolidDxt1Block(std::uint16_t rgb565);

// A TGA header for the given image type and depth; no identifier, no colour map.
std::vector<std::uint8_t> TgaHeader(std::uint8_t imageType, std::uint16_t width, std::uint16_t height,
                                    std::uint8_t bitsPerPixel, std::uint8_t descriptor);

}  // namespace image_test
