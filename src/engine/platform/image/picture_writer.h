#pragma once
// Writes RGBA pictures as PNG files (rendered frames, test output) and JPEG files (photographs in
// documents our tools build).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::image {

// The PNG file for `width` x `height` RGBA pixels in top-down rows. Empty when the sizes do not
// match the pixels or cannot be encoded.
std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                    std::span<const std::uint8_t> rgbaRowsTopDown);

// The JPEG file (baseline, quality 1 to 100) for the same pixels; alpha is dropped. Empty when the
// sizes do not match the pixels or cannot be encoded.
std::vector<std::uint8_t> EncodeJpeg(std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> rgbaRowsTopDown, int quality);

// Encodes as EncodePng and writes the file; on failure returns false and says why in `error`.
bool WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              std::span<const std::uint8_t> rgbaRowsTopDown, std::string& error);

}  // namespace platform::image
