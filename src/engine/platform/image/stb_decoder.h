#pragma once
// PNG, BMP and TGA through stb_image, always to four channels. It reads JPEG too, which only the
// comparisons of the JPEG decoder with it use.

#include <cstdint>
#include <span>
#include <string>

#include "platform/image/decoded_image.h"

namespace platform::image {

// Decodes into Rgba8, refusing pictures over our size limit before any pixel memory is taken. On
// failure returns false, leaves `out` untouched and says why in `error`, after the `format` name.
bool DecodeWithStb(std::span<const std::uint8_t> bytes, const char* format, DecodedImage& out, std::string& error);

}  // namespace platform::image
