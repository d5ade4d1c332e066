/*
 * Builds small image files from parts, so a test decides the bytes a decoder sees. A pixel format
 * goes into a header, DdsFile puts that header in front of raw data, and PixelAt reads the decoded
 * picture. The DDS header bytes come from the writer's own EncodeDdsHeader, so the DDS tests
 * depend on it too.
 */
#include "engine/platform/image/image_fixtures.h"

#include "platform/image/dds_writer.h"

namespace image_test {

using namespace platform::image;

// Assumes four bytes a pixel and rows without gaps. An offset past the end throws through at(),
// but an x beyond the width lands in a later row.
Rgba PixelAt(const DecodedImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels.at(at), image.pixels.at(at + 1), image.pixels.at(at + 2), image.pixels.at(at + 3)};
}

DdsHeader DdsHeaderFor(std::uint32_t width, std::uint32_t height, const DdsPixelFormat& pixelFormat) {
    // Fields not set here keep their defaults; tests add mip, cube or pitch fields afterwards.
    DdsHeader header;
    header.flags = dds::kFlagCaps | dds::kFlagHeight | dds::kFlagWidth | dds::kFlagPixelFormat;
    header.width = width;
    header.height = height;
    header.pixelFormat = pixelFormat;
    header.caps = dds::kCapsTexture;
    return header;
}

DdsPixelFormat FourCCFormat(std::uint32_t fourCC) {
    DdsPixelFormat format;
    format.flags = dds::kPixelFourCC;
    format.fourCC = fourCC;
    return format;
}

std::vector<std::uint8_t> DdsFile(const DdsHeader& header, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> bytes = EncodeDdsHeader(header);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::array<std::uint8_t, 8> SolidDxt1Block(std::uint16_t rgb565) {
    // Endpoints are stored low byte first: 0x6243 becomes 0x43, 0x62.
    const auto low = static_cast<std::uint8_t>(rgb565 & 0xFF);
    const auto high = static_cast<std::uint8_t>(rgb565 >> 8);
    return {low, high, low, high, 0, 0, 0, 0};
}

std::vector<std::uint8_t> TgaHeader(std::uint8_t imageType, std::uint16_t width, std::uint16_t height,
                                    std::uint8_t bitsPerPixel, std::uint8_t descriptor) {
    // Eighteen bytes, with the sizes little-endian at offsets 12 to 15. Tests patch other fields
    // by offset.
    return {0,
            0,
            imageType,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            0,
            static_cast<std::uint8_t>(width & 0xFF),
            static_cast<std::uint8_t>(width >> 8),
            static_cast<std::uint8_t>(height & 0xFF),
            static_cast<std::uint8_t>(height >> 8),
            bitsPerPixel,
            descriptor};
}

}  // namespace image_test
