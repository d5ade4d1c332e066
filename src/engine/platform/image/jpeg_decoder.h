#pragma once
// JPEG through libjpeg-turbo, always to four channels (grey, RGB and CMYK pictures alike; EXIF
// orientation is not applied). A stream that is damaged or ends early still gives a whole picture:
// the rows that decoded and the rest as libjpeg fills it, with the damage named in a warning.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/image/decoded_image.h"

namespace platform::image {

// Where decoded pixels go: the top row at `bits`, each next row `pitch` bytes further on.
struct PixelRows {
    std::uint8_t* bits = nullptr;
    std::size_t pitch = 0;
};

// The byte order of a pixel's four channels.
enum class ChannelOrder { Rgba, Bgra };

// Asked once the picture's size is known and within our limit: the rows to decode into, or
// nullopt with the reason in its `error` to stop.
using PixelRowsFor = std::function<std::optional<PixelRows>(std::uint32_t width, std::uint32_t height, std::string& error)>;

// Decodes into the rows `rowsFor` gives; alpha is opaque. On failure, which includes a picture of
// which no row decoded, returns false and says why in `error`, after "JPEG: " unless `rowsFor`
// refused; what was written to the rows is then of no use. Damage that still left a picture is
// described in `warning`, which is otherwise cleared.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, ChannelOrder order, const PixelRowsFor& rowsFor,
                    std::string& warning, std::string& error);

// Decodes into a fresh Rgba8 image, its warning set for damage. On failure returns false, leaves
// `out` untouched and says why in `error`.
bool DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error);

}  // namespace platform::image
