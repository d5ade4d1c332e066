#pragma once
// What the pixel data of a DDS file looks like: 4x4 compressed blocks, or whole pixels whose
// channels sit under bit masks. Worked out from the legacy pixel format or the DX10 extension.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/image/dds_header.h"

namespace platform::image {

// DXT1, DXT3 (and the premultiplied DXT2) and DXT5 (and DXT4).
enum class DdsBlockFormat { Bc1, Bc2, Bc3 };

// How the masked channels turn into output pixels.
enum class DdsChannelMeaning {
    Colour,     // red, green, blue and, when its mask is set, alpha; otherwise opaque
    Luminance,  // the red mask holds a grey level; alpha as for Colour
    AlphaOnly,  // black with the alpha mask's value
    SignedUv,   // two signed bytes: U under the red mask, V under the green
};

struct DdsMaskedLayout {
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    DdsChannelMeaning meaning = DdsChannelMeaning::Colour;
};

using DdsLayout = std::variant<DdsBlockFormat, DdsMaskedLayout>;

// Works out the layout of the pixel data; on an unsupported or inconsistent pixel format returns
// false and says why in `error`.
bool ResolveDdsLayout(const DdsHeader& header, DdsLayout& layout, std::string& error);

}  // namespace platform::image
