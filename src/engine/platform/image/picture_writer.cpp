#include "platform/image/picture_writer.h"

#include <climits>

#include <stb/stb_image_write.h>

#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace platform::image {

namespace {

constexpr int kRgbaChannels = 4;

void AppendToVector(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), first, first + size);
}

// stb takes sizes and the row stride as int.
bool FitsEncoder(std::uint32_t width, std::uint32_t height, std::size_t pixelBytes) {
    if (width == 0 || height == 0 || width > INT_MAX / kRgbaChannels || height > INT_MAX) return false;
    return pixelBytes == std::uint64_t{width} * height * kRgbaChannels;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    std::span<const std::uint8_t> rgbaRowsTopDown) {
    std::vector<std::uint8_t> png;
    if (!FitsEncoder(width, height, rgbaRowsTopDown.size())) return png;
    const int stride = static_cast<int>(width) * kRgbaChannels;
    if (!stbi_write_png_to_func(AppendToVector, &png, static_cast<int>(width), static_cast<int>(height), kRgbaChannels,
                                rgbaRowsTopDown.data(), stride)) {
        png.clear();
    }
    return png;
}

std::vector<std::uint8_t> EncodeJpeg(std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> rgbaRowsTopDown, int quality) {
    std::vector<std::uint8_t> jpeg;
    if (!FitsEncoder(width, height, rgbaRowsTopDown.size())) return jpeg;
    if (!stbi_write_jpg_to_func(AppendToVector, &jpeg, static_cast<int>(width), static_cast<int>(height), kRgbaChannels,
                                rgbaRowsTopDown.data(), quality)) {
        jpeg.clear();
    }
    return jpeg;
}

bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error) {
    const std::vector<std::uint8_t> png = EncodePng(width, height, rgbaRowsTopDown);
    if (png.empty()) {
        error = ShownText(path) + ": cannot encode " + std::to_string(width) + " x " + std::to_string(height) + " pixels from " +
                std::to_string(rgbaRowsTopDown.size()) + " bytes as PNG";
        return false;
    }
    return platform::WriteWholeFile(path, png, error);
}

}  // namespace platform::image
