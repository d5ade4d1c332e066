#include "platform/image/tga_writer.h"

#include "platform/files/byte_order.h"

namespace platform::image {

namespace {

constexpr std::uint32_t kMaxTgaSide = 0xFFFF;
constexpr std::uint8_t kTrueColourImage = 2;
constexpr std::uint8_t kAlphaBits = 8;
constexpr std::uint8_t kTopLeftOrigin = 0x20;

void AppendHeader(std::vector<std::uint8_t>& tga, std::uint32_t width, std::uint32_t height) {
    tga.push_back(0);  // no image identifier
    tga.push_back(0);  // no colour map
    tga.push_back(kTrueColourImage);
    tga.insert(tga.end(), 5, 0);  // colour map: first entry, length, entry size
    AppendLittleEndian<std::uint16_t>(tga, 0);           // x origin
    AppendLittleEndian<std::uint16_t>(tga, 0);           // y origin
    AppendLittleEndian<std::uint16_t>(tga, static_cast<std::uint16_t>(width));
    AppendLittleEndian<std::uint16_t>(tga, static_cast<std::uint16_t>(height));
    tga.push_back(32);
    tga.push_back(kAlphaBits | kTopLeftOrigin);
}

}  // namespace

std::vector<std::uint8_t> EncodeTga(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> tga;
    if (width == 0 || height == 0 || width > kMaxTgaSide || height > kMaxTgaSide) return tga;
    if (rgba.size() != std::uint64_t{width} * height * 4) return tga;
    tga.reserve(18 + rgba.size());
    AppendHeader(tga, width, height);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // Stored blue, green, red, alpha.
        tga.insert(tga.end(), {rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]});
    }
    return tga;
}

}  // namespace platform::image
