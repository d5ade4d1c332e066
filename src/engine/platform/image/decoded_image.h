#pragma once
// A picture decoded into memory, ready to be handed to the texture uploader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::image {

enum class ImageFormat {
    // Four bytes a pixel: red, green, blue, alpha.
    Rgba8,
    // Two signed bytes a pixel: U (the first, red channel) then V (green). Bump-map offsets.
    SignedRg8,
};

// Rows run top-down with no padding between them.
struct DecodedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ImageFormat format = ImageFormat::Rgba8;
    std::vector<std::uint8_t> pixels;
    // Empty unless the file was damaged or cut short and only part of it decoded (the pixels are
    // still whole): what was wrong, one line.
    std::string warning{};  // an initialiser, so that positional initialisations may leave it out
};

constexpr std::size_t BytesPerPixel(ImageFormat format) {
    return format == ImageFormat::SignedRg8 ? 2 : 4;
}

}  // namespace platform::image
