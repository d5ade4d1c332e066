#include "platform/image/image_sniffer.h"

#include <algorithm>
#include <array>

#include "platform/image/dds_header.h"

namespace platform::image {

namespace {

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& signature) {
    return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegSignature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 2> kBmpSignature{'B', 'M'};

}  // namespace

ImageContainer SniffImageContainer(std::span<const std::uint8_t> bytes) {
    if (HasDdsMagic(bytes)) return ImageContainer::Dds;
    if (StartsWith(bytes, kPngSignature)) return ImageContainer::Png;
    if (StartsWith(bytes, kJpegSignature)) return ImageContainer::Jpeg;
    if (StartsWith(bytes, kBmpSignature)) return ImageContainer::Bmp;
    return ImageContainer::Unknown;
}

}  // namespace platform::image
