#pragma once
// Sampler states: filtering and addressing of each stage's texture.

#include <cstdint>

namespace platform::gfx {

enum class SamplerState : std::uint8_t {
    MinFilter,  // TextureFilter
    MagFilter,  // TextureFilter
    MipFilter,  // TextureFilter: None samples level 0 only
    AddressU,   // TextureAddress
    AddressV,   // TextureAddress
    Count
};

enum class TextureFilter : std::uint32_t { None = 0, Point, Linear };

enum class TextureAddress : std::uint32_t { Wrap = 1, Mirror, Clamp };

}  // namespace platform::gfx
