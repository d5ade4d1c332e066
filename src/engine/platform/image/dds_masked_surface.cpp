#include "platform/image/dds_masked_surface.h"

#include <bit>

namespace platform::image {

namespace {

// One channel's place in the pixel and the largest value it can hold.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint64_t maximum = 0;

    explicit Channel(std::uint32_t channelMask)
        : mask(channelMask),
          shift(channelMask == 0 ? 0 : std::countr_zero(channelMask)),
          maximum(channelMask == 0 ? 0 : static_cast<std::uint64_t>(channelMask) >> shift) {}

    std::uint32_t Raw(std::uint32_t pixel) const { return (pixel & mask) >> shift; }

    // The value scaled to 0..255, or `fallback` for a missing channel.
    std::uint8_t Unorm8(std::uint32_t pixel, std::uint8_t fallback) const {
        if (mask == 0) return fallback;
        return static_cast<std::uint8_t>((Raw(pixel) * 255ull + maximum / 2) / maximum);
    }
};

std::uint32_t ReadPixel(const std::uint8_t* bytes, std::uint32_t bytesPerPixel) {
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < bytesPerPixel; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return value;
}

struct Channels {
    Channel red, green, blue, alpha;
    explicit Channels(const DdsMaskedLayout& layout)
        : red(layout.redMask), green(layout.greenMask), blue(layout.blueMask), alpha(layout.alphaMask) {}
};

void StorePixel(const Channels& channels, DdsChannelMeaning meaning, std::uint32_t pixel, std::uint8_t* out) {
    switch (meaning) {
        case DdsChannelMeaning::Colour:
            out[0] = channels.red.Unorm8(pixel, 0);
            out[1] = channels.green.Unorm8(pixel, 0);
            out[2] = channels.blue.Unorm8(pixel, 0);
            out[3] = channels.alpha.Unorm8(pixel, 255);
            break;
        case DdsChannelMeaning::Luminance:
            out[0] = out[1] = out[2] = channels.red.Unorm8(pixel, 0);
            out[3] = channels.alpha.Unorm8(pixel, 255);
            break;
        case DdsChannelMeaning::AlphaOnly:
            out[0] = out[1] = out[2] = 0;
            out[3] = channels.alpha.Unorm8(pixel, 255);
            break;
        case DdsChannelMeaning::SignedUv:
            // The signed bytes are kept as they are; the layout guarantees 8-bit channels.
            out[0] = static_cast<std::uint8_t>(channels.red.Raw(pixel));
            out[1] = static_cast<std::uint8_t>(channels.green.Raw(pixel));
            break;
    }
}

}  // namespace

std::uint64_t MaskedRowBytes(const DdsMaskedLayout& layout, std::uint32_t width) {
    return static_cast<std::uint64_t>(width) * (layout.bitsPerPixel / 8);
}

std::uint64_t MaskedSurfaceBytes(const DdsMaskedLayout& layout, std::uint32_t width, std::uint32_t height,
                                 std::uint64_t pitch) {
    if (height == 0) return 0;
    return pitch * (height - 1) + MaskedRowBytes(layout, width);
}

void DecodeMaskedSurface(const DdsMaskedLayout& layout, std::span<const std::uint8_t> data, std::uint64_t pitch,
                         std::uint32_t width, std::uint32_t height, DecodedImage& out) {
    out.width = width;
    out.height = height;
    out.format = layout.meaning == DdsChannelMeaning::SignedUv ? ImageFormat::SignedRg8 : ImageFormat::Rgba8;
    const std::size_t outBytesPerPixel = BytesPerPixel(out.format);
    out.pixels.assign(static_cast<std::size_t>(width) * height * outBytesPerPixel, 0);
    const Channels channels(layout);
    const std::uint32_t inBytesPerPixel = layout.bitsPerPixel / 8;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = data.data() + y * pitch;
        std::uint8_t* target = out.pixels.data() + y * width * outBytesPerPixel;
        for (std::size_t x = 0; x < width; ++x) {
            StorePixel(channels, layout.meaning, ReadPixel(row + x * inBytesPerPixel, inBytesPerPixel),
                       target + x * outBytesPerPixel);
        }
    }
}

}  // namespace platform::image
