#pragma once
// Turns the bytes of a picture file into pixels. The format is recognised from the bytes: DDS by
// our own decoder, JPEG by libjpeg-turbo; PNG, BMP and (having no signature) TGA by stb_image.

#include <cstdint>
#include <span>
#include <string>

#include "platform/image/decoded_image.h"

namespace platform::image {

// Decodes the picture into `out`: Rgba8, except V8U8 bump maps in DDS files, which give SignedRg8.
// On failure returns false, leaves `out` untouched and says why in `error`. A damaged JPEG that
// decoded in part succeeds, with out.warning set.
bool DecodeImage(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

// Reads the file and decodes it as DecodeImage does; errors name the file.
bool DecodeImageFile(const std::string& path, DecodedImage& out, std::string& error);

}  // namespace platform::image
