#include "platform/image/dds_writer.h"

#include "platform/files/byte_order.h"

namespace platform::image {

namespace {

void AppendPixelFormat(std::vector<std::uint8_t>& bytes, const DdsPixelFormat& format, bool hasDx10) {
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(dds::kPixelFormatSize));
    AppendLittleEndian<std::uint32_t>(bytes, hasDx10 ? (format.flags | dds::kPixelFourCC) : format.flags);
    AppendLittleEndian<std::uint32_t>(bytes, hasDx10 ? dds::kFourCCDx10 : format.fourCC);
    for (const std::uint32_t value :
         {format.bitCount, format.redMask, format.greenMask, format.blueMask, format.alphaMask}) {
        AppendLittleEndian<std::uint32_t>(bytes, value);
    }
}

void AppendDx10Header(std::vector<std::uint8_t>& bytes, const DdsHeader& header) {
    for (const std::uint32_t value :
         {header.dxgiFormat, header.resourceDimension, header.miscFlag, header.arraySize, header.miscFlags2}) {
        AppendLittleEndian<std::uint32_t>(bytes, value);
    }
}

std::uint32_t InputBytesPerPixel(DdsWriteFormat format) {
    switch (format) {
        case DdsWriteFormat::A8R8G8B8: return 4;
        case DdsWriteFormat::V8U8: return 2;
        case DdsWriteFormat::L8:
        case DdsWriteFormat::A8: return 1;
    }
    return 0;
}

DdsPixelFormat PixelFormatOf(DdsWriteFormat format) {
    switch (format) {
        case DdsWriteFormat::A8R8G8B8:
            return {dds::kPixelRgb | dds::kPixelAlphaPixels, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        case DdsWriteFormat::V8U8: return {dds::kPixelBumpDuDv, 0, 16, 0x00FF, 0xFF00, 0, 0};
        case DdsWriteFormat::L8: return {dds::kPixelLuminance, 0, 8, 0xFF, 0, 0, 0};
        case DdsWriteFormat::A8: return {dds::kPixelAlpha, 0, 8, 0, 0, 0, 0xFF};
    }
    return {};
}

DdsHeader SingleLevelHeader(std::uint32_t width, std::uint32_t height, DdsWriteFormat format) {
    DdsHeader header;
    header.flags = dds::kFlagCaps | dds::kFlagHeight | dds::kFlagWidth | dds::kFlagPixelFormat | dds::kFlagPitch;
    header.width = width;
    header.height = height;
    header.pitchOrLinearSize = width * InputBytesPerPixel(format);
    header.pixelFormat = PixelFormatOf(format);
    header.caps = dds::kCapsTexture;
    return header;
}

// A8R8G8B8 is stored as the little-endian word 0xAARRGGBB: blue first.
void AppendPixels(std::vector<std::uint8_t>& bytes, DdsWriteFormat format, std::span<const std::uint8_t> pixels) {
    if (format != DdsWriteFormat::A8R8G8B8) {
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
        return;
    }
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        bytes.insert(bytes.end(), {pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3]});
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeDdsHeader(const DdsHeader& header) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(dds::kMagicSize + dds::kHeaderSize + dds::kDx10HeaderSize);
    AppendLittleEndian<std::uint32_t>(bytes, dds::kMagic);
    AppendLittleEndian<std::uint32_t>(bytes, static_cast<std::uint32_t>(dds::kHeaderSize));
    for (const std::uint32_t value :
         {header.flags, header.height, header.width, header.pitchOrLinearSize, header.depth, header.mipMapCount}) {
        AppendLittleEndian<std::uint32_t>(bytes, value);
    }
    bytes.insert(bytes.end(), 11 * 4, 0);  // reserved
    AppendPixelFormat(bytes, header.pixelFormat, header.hasDx10);
    for (const std::uint32_t value : {header.caps, header.caps2, 0u, 0u, 0u}) AppendLittleEndian<std::uint32_t>(bytes, value);
    if (header.hasDx10) AppendDx10Header(bytes, header);
    return bytes;
}

std::vector<std::uint8_t> EncodeDds(std::uint32_t width, std::uint32_t height, DdsWriteFormat format,
                                    std::span<const std::uint8_t> pixels) {
    if (width == 0 || height == 0 || pixels.size() != std::uint64_t{width} * height * InputBytesPerPixel(format)) {
        return {};
    }
    std::vector<std::uint8_t> bytes = EncodeDdsHeader(SingleLevelHeader(width, height, format));
    bytes.reserve(bytes.size() + pixels.size());
    AppendPixels(bytes, format, pixels);
    return bytes;
}

}  // namespace platform::image
