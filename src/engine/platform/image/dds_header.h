#pragma once
// The fixed part of a DDS file: the "DDS " magic, the 124-byte surface header and, when the pixel
// format's FourCC is "DX10", the 20-byte extension header that follows it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform::image {

constexpr std::uint32_t MakeFourCC(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(a)) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b)) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(c)) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24);
}

namespace dds {

inline constexpr std::uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
inline constexpr std::size_t kMagicSize = 4;
inline constexpr std::size_t kHeaderSize = 124;
inline constexpr std::size_t kPixelFormatSize = 32;
inline constexpr std::size_t kDx10HeaderSize = 20;

// Surface header flags.
inline constexpr std::uint32_t kFlagCaps = 0x1;
inline constexpr std::uint32_t kFlagHeight = 0x2;
inline constexpr std::uint32_t kFlagWidth = 0x4;
inline constexpr std::uint32_t kFlagPitch = 0x8;
inline constexpr std::uint32_t kFlagPixelFormat = 0x1000;
inline constexpr std::uint32_t kFlagMipMapCount = 0x20000;
inline constexpr std::uint32_t kFlagLinearSize = 0x80000;
inline constexpr std::uint32_t kFlagDepth = 0x800000;

// Pixel format flags.
inline constexpr std::uint32_t kPixelAlphaPixels = 0x1;
inline constexpr std::uint32_t kPixelAlpha = 0x2;
inline constexpr std::uint32_t kPixelFourCC = 0x4;
inline constexpr std::uint32_t kPixelRgb = 0x40;
inline constexpr std::uint32_t kPixelLuminance = 0x20000;
inline constexpr std::uint32_t kPixelBumpDuDv = 0x80000;

// Capability flags.
inline constexpr std::uint32_t kCapsComplex = 0x8;
inline constexpr std::uint32_t kCapsTexture = 0x1000;
inline constexpr std::uint32_t kCapsMipMap = 0x400000;
inline constexpr std::uint32_t kCaps2CubeMap = 0x200;
inline constexpr std::uint32_t kCaps2AllCubeFaces = 0xFC00;
inline constexpr std::uint32_t kCaps2Volume = 0x200000;

inline constexpr std::uint32_t kFourCCDx10 = MakeFourCC('D', 'X', '1', '0');

}  // namespace dds

struct DdsPixelFormat {
    std::uint32_t flags = 0;
    std::uint32_t fourCC = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
};

struct DdsHeader {
    std::uint32_t flags = 0;
    std::uint32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t pitchOrLinearSize = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipMapCount = 0;
    DdsPixelFormat pixelFormat;
    std::uint32_t caps = 0;
    std::uint32_t caps2 = 0;
    // The extension header, present when the pixel format's FourCC is "DX10".
    bool hasDx10 = false;
    std::uint32_t dxgiFormat = 0;
    std::uint32_t resourceDimension = 0;
    std::uint32_t miscFlag = 0;
    std::uint32_t arraySize = 0;
    std::uint32_t miscFlags2 = 0;
};

// True when the bytes start with the "DDS " magic.
bool HasDdsMagic(std::span<const std::uint8_t> bytes);

// Where the pixel data starts: after the magic, the header and any extension header.
std::size_t DdsDataOffset(const DdsHeader& header);

// Reads the magic and headers; on failure returns false and says why in `error`.
bool ParseDdsHeader(std::span<const std::uint8_t> bytes, DdsHeader& header, std::string& error);

}  // namespace platform::image
