#include "platform/image/picture_size.h"

#include <cstdlib>

#include "platform/files/byte_order.h"
#include "platform/image/container_checks.h"
#include "platform/image/dds_header.h"
#include "platform/image/image_limits.h"
#include "platform/image/image_sniffer.h"

namespace platform::image {

namespace {

using Size = std::optional<PictureSize>;

Size Refused(std::string& error, const char* format, const std::string& why) {
    error = std::string(format) + ": " + why;
    return std::nullopt;
}

Size Checked(std::string& error, const char* format, std::int64_t width, std::int64_t height) {
    std::string why;
    if (width <= 0 || height <= 0 || !CheckDecodedSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), why)) {
        return Refused(error, format, why.empty() ? "invalid size" : why);
    }
    return PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

Size DdsSize(std::span<const std::uint8_t> bytes, std::string& error) {
    DdsHeader header;
    if (!ParseDdsHeader(bytes, header, error)) return std::nullopt;
    return Checked(error, "DDS", header.width, header.height);
}

// The IHDR chunk comes first: width and height at bytes 16 and 20, big-endian.
Size PngSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 24) return Refused(error, "PNG", "header is truncated");
    return Checked(error, "PNG", ReadBigEndian<std::uint32_t>(bytes, 16), ReadBigEndian<std::uint32_t>(bytes, 20));
}

// Start-of-frame markers: C0 to CF but for DHT (C4), JPG (C8) and DAC (CC).
bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM, the restart markers and SOI.
bool StandsAlone(std::uint8_t marker) { return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

// The first frame header's size, found by walking the marker segments before the scan.
Size JpegSize(std::span<const std::uint8_t> bytes, std::string& error) {
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (bytes[at] != 0xFF) return Refused(error, "JPEG", "damaged marker at byte " + std::to_string(at));
        const std::uint8_t marker = bytes[++at];
        ++at;
        if (marker == 0xFF) {  // fill byte
            --at;
            continue;
        }
        if (StandsAlone(marker)) continue;
        if (marker == 0xDA || marker == 0xD9) break;  // the scan or the end came before any frame
        if (at + 2 > bytes.size()) break;
        if (IsStartOfFrame(marker)) {
            if (at + 7 > bytes.size()) break;
            return Checked(error, "JPEG", ReadBigEndian<std::uint16_t>(bytes, at + 5), ReadBigEndian<std::uint16_t>(bytes, at + 3));
        }
        at += ReadBigEndian<std::uint16_t>(bytes, at);
    }
    return Refused(error, "JPEG", "no frame header");
}

// The info header follows the 14-byte file header: 16-bit sides in the old 12-byte form, 32-bit
// ones otherwise (a negative height runs top-down).
Size BmpSize(std::span<const std::uint8_t> bytes, std::string& error) {
    constexpr std::size_t kInfo = 14;
    if (bytes.size() < kInfo + 12) return Refused(error, "BMP", "header is truncated");
    if (ReadLittleEndian<std::uint32_t>(bytes, kInfo) == 12) {
        return Checked(error, "BMP", ReadLittleEndian<std::uint16_t>(bytes, kInfo + 4), ReadLittleEndian<std::uint16_t>(bytes, kInfo + 6));
    }
    const auto width = static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(bytes, kInfo + 4));
    const auto height = static_cast<std::int32_t>(ReadLittleEndian<std::uint32_t>(bytes, kInfo + 8));
    return Checked(error, "BMP", width, std::llabs(height));
}

Size TgaSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (!LooksLikeTga(bytes)) {
        error = "unrecognised picture format";
        return std::nullopt;
    }
    return Checked(error, "TGA", ReadLittleEndian<std::uint16_t>(bytes, 12), ReadLittleEndian<std::uint16_t>(bytes, 14));
}

}  // namespace

std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "picture data is empty";
        return std::nullopt;
    }
    switch (SniffImageContainer(bytes)) {
        case ImageContainer::Dds: return DdsSize(bytes, error);
        case ImageContainer::Png: return PngSize(bytes, error);
        case ImageContainer::Jpeg: return JpegSize(bytes, error);
        case ImageContainer::Bmp: return BmpSize(bytes, error);
        case ImageContainer::Unknown: break;
    }
    return TgaSize(bytes, error);
}

}  // namespace platform::image
