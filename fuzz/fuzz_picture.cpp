// Feeds arbitrary bytes to the picture decoders two ways: into memory, as DecodeImage gives
// pictures to its callers, and into a texture of the null graphics device, as documents load
// theirs. Both must agree: the same size, the same pixels (the texture's in its B, G, R, A order)
// and the same warning, or the same refusal, but for pictures larger than the device's textures.
// A refusal or a warning must be one printable line, a decoded picture must be within the size
// limit and hold every pixel. Any crash, hang, sanitizer report or disagreement is a finding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_limits.h"
#include "platform/image/image_sniffer.h"
#include "platform/image/jpeg_decoder.h"
#include "platform/image/texture_loader.h"

namespace {

using namespace platform::image;

// A JPEG declares its size in a few bytes and may be that large whatever its length; pictures
// over this many pixels are decoded no further than their header, so that each input runs fast.
constexpr std::uint64_t kMostPixels = 1u << 20;

[[noreturn]] void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz_picture: %s\n", what.c_str());
    std::abort();
}

void CheckOneLine(const std::string& text, const char* what) {
    if (text.empty()) Finding(std::string(what) + " is empty");
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) Finding(std::string(what) + " holds a control byte: " + text);
    }
}

// Whether a JPEG's header declares more than kMostPixels; the decoding stops at the header.
bool IsLargeJpeg(std::span<const std::uint8_t> bytes) {
    if (SniffImageContainer(bytes) != ImageContainer::Jpeg) return false;
    bool large = false;
    const PixelRowsFor sizeOnly = [&large](std::uint32_t width, std::uint32_t height, std::string& why) {
        large = std::uint64_t{width} * height > kMostPixels;
        why = "size only";
        return std::optional<PixelRows>();
    };
    std::string warning;
    std::string error;
    DecodeJpegInto(bytes, ChannelOrder::Rgba, sizeOnly, warning, error);
    return large;
}

platform::gfx::GfxDevice& Device() {
    static const auto device = [] {
        std::string error;
        auto made = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
        if (!made) Finding("no null device: " + error);
        return made;
    }();
    return *device;
}

void CheckDecoded(const DecodedImage& image) {
    std::string sizeError;
    if (!CheckDecodedSize(image.width, image.height, sizeError)) Finding(sizeError);
    if (image.pixels.size() != std::size_t{image.width} * image.height * BytesPerPixel(image.format)) {
        Finding("pixels missing");
    }
    if (!image.warning.empty()) CheckOneLine(image.warning, "the warning");
}

void CheckTextureMatches(const LoadedTexture& loaded, const DecodedImage& image) {
    if (loaded.width != image.width || loaded.height != image.height) Finding("the texture's size differs");
    if (loaded.warning != image.warning) Finding("the texture's warning differs: " + loaded.warning);
    if (image.format != ImageFormat::Rgba8) return;
    const auto locked = loaded.texture->LockRect(0);
    if (!locked) Finding("the texture does not lock");
    for (std::uint32_t y = 0; y < image.height; ++y) {
        for (std::uint32_t x = 0; x < image.width; ++x) {
            const std::uint8_t* texel = locked->bits + std::size_t{y} * locked->pitch + std::size_t{x} * 4;
            const std::uint8_t* pixel = &image.pixels[(std::size_t{y} * image.width + x) * 4];
            if (std::array{texel[2], texel[1], texel[0], texel[3]} != std::array{pixel[0], pixel[1], pixel[2], pixel[3]}) {
                Finding("the texture's pixels differ");
            }
        }
    }
    loaded.texture->UnlockRect(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (IsLargeJpeg(bytes)) return 0;
    DecodedImage image;
    std::string error;
    const bool decoded = DecodeImage(bytes, image, error);
    std::string textureError;
    const auto loaded = CreateTextureFromMemory(Device(), bytes, textureError);
    // The device makes no texture larger than its limit, which it may be asked for before a JPEG's
    // pixels are decoded.
    if (!loaded && textureError.rfind("the device cannot make a ", 0) == 0) return 0;
    if (decoded != loaded.has_value()) Finding("DecodeImage and the texture loader disagree: " + error + textureError);
    if (!decoded) {
        CheckOneLine(error, "the error");
        if (textureError != error) Finding("the texture loader's error differs: " + textureError);
        return 0;
    }
    CheckDecoded(image);
    CheckTextureMatches(*loaded, image);
    return 0;
}
