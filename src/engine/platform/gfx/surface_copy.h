#pragma once
// Copying pixels between surfaces of any size and format on the CPU, with point or linear
// filtering: what mip generation and picture copies (reduced mirror copies, luminance tables) use.

#include <cstdint>

#include "platform/gfx/pixel_format.h"

namespace platform::gfx {

enum class CopyFilter : std::uint8_t {
    Point,   // nearest texel
    Linear,  // bilinear when enlarging; when reducing, the average of the texels covered (box)
};

struct ConstPixels {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;  // bytes from one row to the next
    Format format = Format::Unknown;
};

struct MutablePixels {
    std::uint8_t* bytes = nullptr;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t pitch = 0;
    Format format = Format::Unknown;
};

// Fills the whole destination from the whole source, converting formats through Texel values.
// Returns false, writing nothing, when either side is empty or not a texture format.
bool CopyPixels(const ConstPixels& source, const MutablePixels& destination, CopyFilter filter);

}  // namespace platform::gfx
