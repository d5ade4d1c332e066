#pragma once
// The size of a picture, read from its file's header alone: nothing is decoded, so it costs the
// same for any picture. It is the size decoding the file gives, for the formats we decode (DDS,
// PNG, JPEG, BMP, TGA), and a size beyond our decoding limits is refused as decoding refuses it.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::image {

struct PictureSize {
    std::uint32_t width = 0;   // pixels
    std::uint32_t height = 0;  // pixels
};

// None when the header is not one we read or is damaged, with the reason in `error`.
std::optional<PictureSize> ReadPictureSize(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace platform::image
