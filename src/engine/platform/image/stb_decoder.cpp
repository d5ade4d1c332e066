#include "platform/image/stb_decoder.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <stb/stb_image.h>

#include "platform/image/image_limits.h"

namespace platform::image {

namespace {

constexpr int kRgbaChannels = 4;

// stb_image puts an unknown chunk's type, four bytes of the file, into its reason: bytes that are
// not printable ASCII become '?'.
std::string StbReason() {
    const char* reason = stbi_failure_reason();
    std::string text = reason != nullptr ? reason : "unknown error";
    std::replace_if(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c > 0x7E; }, '?');
    return text;
}

struct StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

bool ReadDimensions(std::span<const std::uint8_t> bytes, int& width, int& height, std::string& error) {
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        error = "cannot read the header: " + StbReason();
        return false;
    }
    return CheckDecodedSize(static_cast<std::uint64_t>(width > 0 ? width : 0),
                            static_cast<std::uint64_t>(height > 0 ? height : 0), error);
}

bool DecodePixels(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "file size " + std::to_string(bytes.size()) + " is not supported";
        return false;
    }
    int width = 0;
    int height = 0;
    if (!ReadDimensions(bytes, width, height, error)) return false;
    int channels = 0;
    const std::unique_ptr<stbi_uc, StbFree> pixels(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, kRgbaChannels));
    if (!pixels) {
        error = "cannot decode the pixels: " + StbReason();
        return false;
    }
    // The header was read once already; a decoder that disagrees with it is not trusted.
    if (!CheckDecodedSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), error)) return false;
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kRgbaChannels;
    out = DecodedImage{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), ImageFormat::Rgba8,
                       std::vector<std::uint8_t>(pixels.get(), pixels.get() + size)};
    return true;
}

}  // namespace

bool DecodeWithStb(std::span<const std::uint8_t> bytes, const char* format, DecodedImage& out, std::string& error) {
    if (DecodePixels(bytes, out, error)) return true;
    error = std::string(format) + ": " + error;
    return false;
}

}  // namespace platform::image
