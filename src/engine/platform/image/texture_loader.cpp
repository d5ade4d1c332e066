#include "platform/image/texture_loader.h"

#include <algorithm>
#include <cstring>

#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_sniffer.h"
#include "platform/image/jpeg_decoder.h"

namespace platform::image {
namespace {

std::uint32_t NextPowerOfTwo(std::uint32_t value) {
    std::uint32_t power = 1;
    while (power < value) power <<= 1;
    return power;
}

gfx::Format TextureFormatOf(ImageFormat format) {
    return format == ImageFormat::SignedRg8 ? gfx::Format::V8U8 : gfx::Format::A8R8G8B8;
}

// Copies one decoded row into a locked level row: RGBA becomes the B, G, R, A bytes of A8R8G8B8;
// signed U, V pairs are already laid out as V8U8 keeps them.
void CopyRow(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t width, ImageFormat format) {
    if (format == ImageFormat::SignedRg8) {
        std::memcpy(destination, source, static_cast<std::size_t>(width) * 2);
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x, source += 4, destination += 4) {
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = source[0];
        destination[3] = source[3];
    }
}

// Writes the image into the top-left corner of level 0, the rest cleared to zero.
bool FillLevelZero(gfx::GfxTexture& texture, const DecodedImage& image, std::uint32_t textureHeight, std::string& error) {
    const auto locked = texture.LockRect(0);
    if (!locked) {
        error = "the texture cannot be locked";
        return false;
    }
    std::memset(locked->bits, 0, static_cast<std::size_t>(locked->pitch) * textureHeight);
    const std::size_t rowBytes = image.width * BytesPerPixel(image.format);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        CopyRow(&image.pixels[y * rowBytes], locked->bits + static_cast<std::size_t>(y) * locked->pitch, image.width,
                image.format);
    }
    return texture.UnlockRect(0);
}

// Each level from the one above, averaged down.
bool FillLowerLevels(gfx::GfxDevice& device, gfx::GfxTexture& texture) {
    for (std::uint32_t level = 1; level < texture.LevelCount(); ++level) {
        if (!device.CopySurface(texture.GetSurfaceLevel(level), texture.GetSurfaceLevel(level - 1), gfx::CopyFilter::Linear)) {
            return false;
        }
    }
    return true;
}

gfx::TexturePtr MakeTexture(gfx::GfxDevice& device, std::uint32_t width, std::uint32_t height, bool padded,
                            ImageFormat format, std::string& error) {
    auto texture = device.CreateTexture(width, height, padded ? 0 : 1, gfx::Usage::None, TextureFormatOf(format),
                                        gfx::Pool::Managed);
    if (!texture) error = "the device cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " texture";
    return texture;
}

std::optional<LoadedTexture> Upload(gfx::GfxDevice& device, const DecodedImage& image, bool padded, std::string& error) {
    const std::uint32_t width = padded ? NextPowerOfTwo(image.width) : image.width;
    const std::uint32_t height = padded ? NextPowerOfTwo(image.height) : image.height;
    auto texture = MakeTexture(device, width, height, padded, image.format, error);
    if (!texture) return std::nullopt;
    if (!FillLevelZero(*texture, image, height, error)) return std::nullopt;
    if (padded && !FillLowerLevels(device, *texture)) {
        error = "the texture's smaller levels cannot be made";
        return std::nullopt;
    }
    return LoadedTexture{std::move(texture), image.width, image.height, image.warning};
}

// A JPEG decodes straight into the locked level, in the texture's own byte order, which saves a
// picture-sized copy: most of a document's loading time is its photographs.
std::optional<LoadedTexture> DecodeJpegIntoTexture(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes,
                                                   std::string& error) {
    LoadedTexture loaded;
    gfx::TexturePtr texture;
    const auto lockedLevel = [&](std::uint32_t width, std::uint32_t height, std::string& why) -> std::optional<PixelRows> {
        loaded.width = width;
        loaded.height = height;
        texture = MakeTexture(device, width, height, false, ImageFormat::Rgba8, why);
        const auto locked = texture ? texture->LockRect(0) : std::nullopt;
        if (texture && !locked) why = "the texture cannot be locked";
        if (!locked) return std::nullopt;
        return PixelRows{locked->bits, locked->pitch};
    };
    if (!DecodeJpegInto(bytes, ChannelOrder::Bgra, lockedLevel, loaded.warning, error)) return std::nullopt;
    if (!texture->UnlockRect(0)) {
        error = "the texture cannot be unlocked";
        return std::nullopt;
    }
    loaded.texture = std::move(texture);
    return loaded;
}

}  // namespace

std::optional<LoadedTexture> CreateTextureFromMemory(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes,
                                                     std::string& error) {
    if (SniffImageContainer(bytes) == ImageContainer::Jpeg) return DecodeJpegIntoTexture(device, bytes, error);
    DecodedImage image;
    if (!DecodeImage(bytes, image, error)) return std::nullopt;
    return Upload(device, image, false, error);
}

std::optional<LoadedTexture> CreateTextureFromImage(gfx::GfxDevice& device, const DecodedImage& image, std::string& error) {
    return Upload(device, image, false, error);
}

std::optional<LoadedTexture> CreateTextureFromFile(gfx::GfxDevice& device, const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, error)) return std::nullopt;
    auto loaded = CreateTextureFromMemory(device, bytes, error);
    if (!loaded) error = path + ": " + error;
    return loaded;
}

std::optional<LoadedTexture> CreatePaddedTextureFromMemory(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes,
                                                           std::string& error) {
    DecodedImage image;
    if (!DecodeImage(bytes, image, error)) return std::nullopt;
    return Upload(device, image, true, error);
}

}  // namespace platform::image
