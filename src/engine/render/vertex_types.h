#pragma once
// The vertex layouts the layer and the renderables draw with, each with its vertex-format bits.
// Positions are in picture pixels (Xyz) or back-buffer pixels (XyzRhw); colours are ARGB.

#include <cstdint>

#include "platform/gfx/vertex_format.h"

namespace vertex_bits {
using platform::gfx::Fvf;
inline constexpr Fvf kSprite = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;
inline constexpr Fvf kPicture = Fvf::Xyz | Fvf::Tex1;
inline constexpr Fvf kOutline = Fvf::Xyz | Fvf::Diffuse;
inline constexpr Fvf kModel = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;
inline constexpr Fvf kScreenColour = Fvf::XyzRhw | Fvf::Diffuse;
inline constexpr Fvf kScreenTex = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;
}  // namespace vertex_bits

// Sprites: position, colour, one texture coordinate (24 bytes).
struct SpriteVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kSprite;
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// The picture quad and effect quads: position, one texture coordinate (20 bytes).
struct PictureVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kPicture;
    float x, y, z;
    float u, v;
};

// Outlines: position and colour (16 bytes).
struct OutlineVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kOutline;
    float x, y, z;
    std::uint32_t colour;
};

// Meshes: position, normal, one texture coordinate (32 bytes).
struct ModelVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kModel;
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Screen quads in back-buffer pixels: position with rhw, colour (20 bytes).
struct ScreenColourVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kScreenColour;
    float x, y, z, rhw;
    std::uint32_t colour;
};

// Textured screen quads: position with rhw, colour, one texture coordinate (28 bytes).
struct ScreenTexVertex {
    static constexpr platform::gfx::Fvf kFvf = vertex_bits::kScreenTex;
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};

static_assert(sizeof(SpriteVertex) == 24 && sizeof(PictureVertex) == 20 && sizeof(OutlineVertex) == 16);
static_assert(sizeof(ModelVertex) == 32 && sizeof(ScreenColourVertex) == 20 && sizeof(ScreenTexVertex) == 28);
