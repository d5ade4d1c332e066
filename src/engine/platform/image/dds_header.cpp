/*
 * Reads the fixed headers of a DDS file field by field from little-endian bytes into a DdsHeader,
 * so neither alignment nor host byte order matters. ParseDdsHeader checks magic, length and
 * declared size before it reads the fields, and looks for the extension header only when the pixel
 * format announces one. DdsDataOffset depends on hasDx10, so it is meaningful only for a header
 * that has been parsed.
 */
#include "platform/image/dds_header.h"

#include "platform/files/byte_order.h"

namespace platform::image {

namespace {

// Offsets of the fields counted from the start of the file (the magic takes the first four bytes).
constexpr std::size_t kSizeAt = 4;
constexpr std::size_t kFlagsAt = 8;
constexpr std::size_t kHeightAt = 12;
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kPitchAt = 20;
constexpr std::size_t kDepthAt = 24;
constexpr std::size_t kMipMapCountAt = 28;
// The gap after the mip count is 44 reserved bytes, 32 to 75, which are not read.
constexpr std::size_t kPixelFormatAt = 76;
constexpr std::size_t kCapsAt = 108;
constexpr std::size_t kCaps2At = 112;

DdsPixelFormat ReadPixelFormat(std::span<const std::uint8_t> bytes) {
    DdsPixelFormat format;
    // The first four bytes of the pixel format are its own size field, which is skipped, so
    // reading starts at +4.
    format.flags = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 4);
    format.fourCC = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 8);
    format.bitCount = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 12);
    format.redMask = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 16);
    format.greenMask = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 20);
    format.blueMask = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 24);
    format.alphaMask = ReadLittleEndian<std::uint32_t>(bytes, kPixelFormatAt + 28);
    return format;
}

void ReadDx10Header(std::span<const std::uint8_t> bytes, DdsHeader& header) {
    // The extension follows directly at 4 + 124 = 128. The caller has to check that its 20 bytes
    // are present.
    constexpr std::size_t at = dds::kMagicSize + dds::kHeaderSize;
    header.dxgiFormat = ReadLittleEndian<std::uint32_t>(bytes, at);
    header.resourceDimension = ReadLittleEndian<std::uint32_t>(bytes, at + 4);
    header.miscFlag = ReadLittleEndian<std::uint32_t>(bytes, at + 8);
    header.arraySize = ReadLittleEndian<std::uint32_t>(bytes, at + 12);
    header.miscFlags2 = ReadLittleEndian<std::uint32_t>(bytes, at + 16);
}

}  // namespace

bool HasDdsMagic(std::span<const std::uint8_t> bytes) {
    // The length test comes first so that the read stays inside a file of fewer than four bytes.
    return bytes.size() >= dds::kMagicSize && ReadLittleEndian<std::uint32_t>(bytes, 0) == dds::kMagic;
}

std::size_t DdsDataOffset(const DdsHeader& header) {
    // Gives 128 without the extension header and 148 with it.
    return dds::kMagicSize + dds::kHeaderSize + (header.hasDx10 ? dds::kDx10HeaderSize : 0);
}

bool ParseDdsHeader(std::span<const std::uint8_t> bytes, DdsHeader& header, std::string& error) {
    // Testing the magic before the length lets a short file of another kind be reported as not DDS
    // rather than as truncated.
    if (!HasDdsMagic(bytes)) {
        error = "DDS: missing the \"DDS \" magic";
        return false;
    }
    if (bytes.size() < dds::kMagicSize + dds::kHeaderSize) {
        error = "DDS: header is truncated (" + std::to_string(bytes.size()) + " bytes in the file)";
        return false;
    }
    const std::uint32_t declaredSize = ReadLittleEndian<std::uint32_t>(bytes, kSizeAt);
    if (declaredSize != dds::kHeaderSize) {
        error = "DDS: header declares " + std::to_string(declaredSize) + " bytes, expected 124";
        return false;
    }
    // Clears whatever a reused header held; otherwise extension fields from an earlier file would
    // survive when this one has none.
    header = DdsHeader{};
    header.flags = ReadLittleEndian<std::uint32_t>(bytes, kFlagsAt);
    header.height = ReadLittleEndian<std::uint32_t>(bytes, kHeightAt);
    header.width = ReadLittleEndian<std::uint32_t>(bytes, kWidthAt);
    header.pitchOrLinearSize = ReadLittleEndian<std::uint32_t>(bytes, kPitchAt);
    header.depth = ReadLittleEndian<std::uint32_t>(bytes, kDepthAt);
    header.mipMapCount = ReadLittleEndian<std::uint32_t>(bytes, kMipMapCountAt);
    header.pixelFormat = ReadPixelFormat(bytes);
    header.caps = ReadLittleEndian<std::uint32_t>(bytes, kCapsAt);
    header.caps2 = ReadLittleEndian<std::uint32_t>(bytes, kCaps2At);
    // Both the flag and the code are needed: a "DX10" code without the FourCC flag is ignored.
    // This must be set before DdsDataOffset is called below.
    header.hasDx10 =
        (header.pixelFormat.flags & dds::kPixelFourCC) != 0 && header.pixelFormat.fourCC == dds::kFourCCDx10;
    if (header.hasDx10) {
        if (bytes.size() < DdsDataOffset(header)) {
            error = "DDS: extension header is truncated";
            return false;
        }
        ReadDx10Header(bytes, header);
    }
    return true;
}

}  // namespace platform::image
