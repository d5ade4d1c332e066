#pragma once
// Pictures into textures: the image loader the resource manager calls. A picture keeps its own
// size (texture coordinates 0 to 1 cover the whole picture whatever its size), so the filter that
// would shrink or stretch it into a power-of-two texture never applies; one level, managed.
// Pictures of the program's own resources are instead padded into a power-of-two texture with a
// full level chain, the picture in the top-left corner and the rest transparent black.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/image/image_decoder.h"

namespace platform::image {

struct LoadedTexture {
    gfx::TexturePtr texture;
    std::uint32_t width = 0;   // the picture's own width in pixels
    std::uint32_t height = 0;  // the picture's own height in pixels
    std::string warning;       // the picture's damage when it decoded only in part (DecodedImage)
};

// From a picture file's bytes; nullopt with the reason when the bytes are no picture we read or
// the device cannot make the texture.
std::optional<LoadedTexture> CreateTextureFromMemory(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes,
                                                     std::string& error);

// From a picture decoded before (on another thread, say): what CreateTextureFromMemory makes of
// the bytes it was decoded from.
std::optional<LoadedTexture> CreateTextureFromImage(gfx::GfxDevice& device, const DecodedImage& image, std::string& error);

// From a picture file on disk.
std::optional<LoadedTexture> CreateTextureFromFile(gfx::GfxDevice& device, const std::string& path, std::string& error);

// From a picture file's bytes into a power-of-two texture with a full level chain.
std::optional<LoadedTexture> CreatePaddedTextureFromMemory(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes,
                                                           std::string& error);

}  // namespace platform::image
