/*
 * Translates the three ways a DDS header can describe its pixels, a DXGI number, a FourCC or raw
 * channel masks, into one variant: a block format or a masked layout. LayoutFromHeader picks the
 * source and either finds a layout or sets the error. ResolveDdsLayout then puts masked layouts
 * through CheckMaskedLayout, so that masks taken straight from a file meet the same rules as the
 * built-in ones. Block formats need no further check.
 */
#include "platform/image/dds_layout.h"

#include <bit>
#include <optional>

namespace platform::image {

namespace {

using Meaning = DdsChannelMeaning;

// The values are bits per pixel, the red, green, blue and alpha masks, and the meaning. Names list
// channels from the highest bits down, so A8R8G8B8 is stored as bytes B, G, R, A.
constexpr DdsMaskedLayout kA8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, Meaning::Colour};
// An X in the name means unused bits; their alpha mask is 0, as for any absent channel.
constexpr DdsMaskedLayout kX8R8G8B8{32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, Meaning::Colour};
constexpr DdsMaskedLayout kA8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, Meaning::Colour};
constexpr DdsMaskedLayout kX8B8G8R8{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, Meaning::Colour};
constexpr DdsMaskedLayout kR8G8B8{24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, Meaning::Colour};
constexpr DdsMaskedLayout kR5G6B5{16, 0xF800, 0x07E0, 0x001F, 0, Meaning::Colour};
constexpr DdsMaskedLayout kA1R5G5B5{16, 0x7C00, 0x03E0, 0x001F, 0x8000, Meaning::Colour};
constexpr DdsMaskedLayout kA4R4G4B4{16, 0x0F00, 0x00F0, 0x000F, 0xF000, Meaning::Colour};
constexpr DdsMaskedLayout kA8{8, 0, 0, 0, 0xFF, Meaning::AlphaOnly};
// Luminance layouts carry the grey value in the red mask and leave green and blue at 0.
constexpr DdsMaskedLayout kL8{8, 0xFF, 0, 0, 0, Meaning::Luminance};
constexpr DdsMaskedLayout kA8L8{16, 0x00FF, 0, 0, 0xFF00, Meaning::Luminance};
// U sits in the red mask and V in the green one, so U is the first byte in memory.
constexpr DdsMaskedLayout kV8U8{16, 0x00FF, 0xFF00, 0, 0, Meaning::SignedUv};

// Some writers store the numeric Direct3D 9 format code in the FourCC field instead of masks.
std::optional<DdsLayout> LayoutFromFormatCode(std::uint32_t code) {
    // These small numbers cannot be confused with a real FourCC, since four printable characters
    // give at least 0x20202020.
    switch (code) {
        case 20: return kR8G8B8;
        case 21: return kA8R8G8B8;
        case 22: return kX8R8G8B8;
        case 23: return kR5G6B5;
        case 25: return kA1R5G5B5;
        case 26: return kA4R4G4B4;
        case 28: return kA8;
        case 32: return kA8B8G8R8;
        case 33: return kX8B8G8R8;
        case 50: return kL8;
        case 51: return kA8L8;
        case 60: return kV8U8;
        default: return std::nullopt;
    }
}

std::optional<DdsLayout> LayoutFromFourCC(std::uint32_t fourCC) {
    if (fourCC == MakeFourCC('D', 'X', 'T', '1')) return DdsBlockFormat::Bc1;
    // DXT2 and DXT4 have the same block encoding as DXT3 and DXT5 and differ only in premultiplied
    // alpha. That difference is not recorded in the layout.
    if (fourCC == MakeFourCC('D', 'X', 'T', '2') || fourCC == MakeFourCC('D', 'X', 'T', '3'))
        return DdsBlockFormat::Bc2;
    if (fourCC == MakeFourCC('D', 'X', 'T', '4') || fourCC == MakeFourCC('D', 'X', 'T', '5'))
        return DdsBlockFormat::Bc3;
    return LayoutFromFormatCode(fourCC);
}

// DXGI format numbers of the extension header.
enum DxgiFormat : std::uint32_t {
    kDxgiR8G8B8A8 = 28,
    kDxgiR8G8B8A8Srgb = 29,
    kDxgiR8G8Snorm = 51,
    kDxgiA8 = 65,
    kDxgiBc1 = 71,
    kDxgiBc1Srgb = 72,
    kDxgiBc2 = 74,
    kDxgiBc2Srgb = 75,
    kDxgiBc3 = 77,
    kDxgiBc3Srgb = 78,
    kDxgiB8G8R8A8 = 87,
    kDxgiB8G8R8X8 = 88,
    kDxgiB8G8R8A8Srgb = 91,
    kDxgiB8G8R8X8Srgb = 93,
};

// DXGI names list channels from the lowest bits up, the reverse of the table above, so R8G8B8A8
// maps to kA8B8G8R8. The sRGB variants share the layout of their plain forms, and the distinction
// is dropped.
std::optional<DdsLayout> LayoutFromDxgiFormat(std::uint32_t format) {
    switch (format) {
        case kDxgiR8G8B8A8:
        case kDxgiR8G8B8A8Srgb: return kA8B8G8R8;
        case kDxgiR8G8Snorm: return kV8U8;
        case kDxgiA8: return kA8;
        case kDxgiBc1:
        case kDxgiBc1Srgb: return DdsBlockFormat::Bc1;
        case kDxgiBc2:
        case kDxgiBc2Srgb: return DdsBlockFormat::Bc2;
        case kDxgiBc3:
        case kDxgiBc3Srgb: return DdsBlockFormat::Bc3;
        case kDxgiB8G8R8A8:
        case kDxgiB8G8R8A8Srgb: return kA8R8G8B8;
        case kDxgiB8G8R8X8:
        case kDxgiB8G8R8X8Srgb: return kX8R8G8B8;
        default: return std::nullopt;
    }
}

std::string DescribeFourCC(std::uint32_t fourCC) {
    std::string text;
    // Goes from the lowest byte up, the order in which MakeFourCC packs its characters.
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = static_cast<char>((fourCC >> shift) & 0xFF);
        // One unprintable byte switches the whole text to the number. Bytes from 0x80 up are
        // caught whether char is signed or not: they are either negative or above 0x7E.
        if (c < 0x20 || c > 0x7E) return std::to_string(fourCC);
        text += c;
    }
    return "\"" + text + "\"";
}

// The masks straight from a legacy pixel format that has no FourCC.
std::optional<DdsLayout> LayoutFromMasks(const DdsPixelFormat& format) {
    // Without one of these flags the stored alpha mask is ignored and the image counts as having
    // no alpha.
    const bool hasAlpha = (format.flags & (dds::kPixelAlphaPixels | dds::kPixelAlpha)) != 0;
    DdsMaskedLayout layout{
        format.bitCount, format.redMask, format.greenMask, format.blueMask, hasAlpha ? format.alphaMask : 0u,
        Meaning::Colour};
    // The order of these tests decides when several flags are set: bump maps win over luminance,
    // and luminance over RGB.
    if (format.flags & dds::kPixelBumpDuDv) {
        layout.meaning = Meaning::SignedUv;
        layout.blueMask = 0;
        layout.alphaMask = 0;
    } else if (format.flags & dds::kPixelLuminance) {
        layout.meaning = Meaning::Luminance;
        // Only the red mask carries luminance, so green and blue masks in the file are discarded.
        layout.greenMask = 0;
        layout.blueMask = 0;
    } else if (format.flags & dds::kPixelRgb) {
        layout.meaning = Meaning::Colour;
    } else if (format.flags & dds::kPixelAlpha) {
        // Reached only when no other kind is flagged, so colour masks left in the header are
        // dropped.
        layout = DdsMaskedLayout{format.bitCount, 0, 0, 0, format.alphaMask, Meaning::AlphaOnly};
    } else {
        return std::nullopt;
    }
    return layout;
}

// A mask is usable when its bits are contiguous and fit within the pixel.
bool MaskFits(std::uint32_t mask, std::uint32_t bitsPerPixel) {
    // Zero means an absent channel. It has to leave here, because countr_zero would give 32 and
    // shifting a 32-bit value that far is undefined.
    if (mask == 0) return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    // A contiguous run, once shifted down, is one less than a power of two. 0x07E0 becomes 0x3F,
    // and 0x3F & 0x40 is 0; 0x0F0F stays as it is, and 0x0F0F & 0x0F10 leaves 0x0F00. A full
    // 32-bit mask wraps to 0 and passes.
    const bool contiguous = (shifted & (shifted + 1)) == 0;
    // bit_width is the position of the highest set bit counted from one: 0xF800 gives 16 and fits
    // a 16-bit pixel.
    return contiguous && static_cast<std::uint32_t>(std::bit_width(mask)) <= bitsPerPixel;
}

// True for a channel that fills exactly one byte of the pixel: 0xFF00 passes, 0x0FF0 has eight
// bits but starts at bit 4.
bool IsByteMask(std::uint32_t mask) {
    return mask != 0 && std::popcount(mask) == 8 && MaskFits(mask, 32) && std::countr_zero(mask) % 8 == 0;
}

bool CheckMaskedLayout(const DdsMaskedLayout& layout, std::string& error) {
    const std::uint32_t bits = layout.bitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "DDS: unsupported " + std::to_string(bits) + "-bit pixel size";
        return false;
    }
    for (const std::uint32_t mask : {layout.redMask, layout.greenMask, layout.blueMask, layout.alphaMask}) {
        if (!MaskFits(mask, bits)) {
            error = "DDS: channel mask " + std::to_string(mask) + " does not fit a " + std::to_string(bits) +
                    "-bit pixel or is not contiguous";
            return false;
        }
    }
    // Absent channels pass the loop above, so a layout with nothing but zero masks has to be
    // caught separately.
    const bool anyChannel = (layout.redMask | layout.greenMask | layout.blueMask | layout.alphaMask) != 0;
    if (!anyChannel) {
        error = "DDS: pixel format has no channel masks";
        return false;
    }
    if (layout.meaning == Meaning::SignedUv && !(IsByteMask(layout.redMask) && IsByteMask(layout.greenMask))) {
        error = "DDS: only the V8U8 bump-map format is supported";
        return false;
    }
    return true;
}

std::optional<DdsLayout> LayoutFromHeader(const DdsHeader& header, std::string& error) {
    // Must come before the FourCC branch: an extended header also has the FourCC flag set, and
    // "DX10" itself matches no entry there.
    if (header.hasDx10) {
        if (auto layout = LayoutFromDxgiFormat(header.dxgiFormat)) return layout;
        error = "DDS: unsupported DXGI format " + std::to_string(header.dxgiFormat);
        return std::nullopt;
    }
    const DdsPixelFormat& format = header.pixelFormat;
    // Once the FourCC flag is set the masks are not consulted, even when the code is unknown.
    if (format.flags & dds::kPixelFourCC) {
        if (auto layout = LayoutFromFourCC(format.fourCC)) return layout;
        error = "DDS: unsupported FourCC " + DescribeFourCC(format.fourCC);
        return std::nullopt;
    }
    if (auto layout = LayoutFromMasks(format)) return layout;
    error = "DDS: unsupported pixel format (flags " + std::to_string(format.flags) + ")";
    return std::nullopt;
}

}  // namespace

bool ResolveDdsLayout(const DdsHeader& header, DdsLayout& layout, std::string& error) {
    const std::optional<DdsLayout> resolved = LayoutFromHeader(header, error);
    if (!resolved) return false;
    if (const auto* masked = std::get_if<DdsMaskedLayout>(&*resolved)) {
        if (!CheckMaskedLayout(*masked, error)) return false;
    }
    // Written only after the checks have passed, so a failed call leaves the caller's layout as it
    // was.
    layout = *resolved;
    return true;
}

}  // namespace platform::image
