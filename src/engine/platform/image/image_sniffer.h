#pragma once
// Recognises a picture file by its leading bytes.

#include <cstdint>
#include <span>

namespace platform::image {

// TGA has no signature of its own, so anything else is reported as Unknown and left for the TGA
// header check.
enum class ImageContainer { Dds, Png, Jpeg, Bmp, Unknown };

ImageContainer SniffImageContainer(std::span<const std::uint8_t> bytes);

}  // namespace platform::image
