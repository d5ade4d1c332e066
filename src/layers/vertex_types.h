#pragma once
// The vertex layouts the layer and the renderables draw with, each with its vertex-format bits.
// Positions are in picture pixels (Xyz) or back-buffer pixels (XyzRhw); colours are ARGB.

#include <cstdint>

#include "platform/gfx/vertex_format.h"

namespace DX_V {

using platform::gfx::Fvf;

// Sprites: position, colour, one texture coordinate (24 bytes).
struct PCT {
    static constexpr Fvf kFvf = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// The picture quad and effect quads: position, one texture coordinate (20 bytes).
struct PT {
    static constexpr Fvf kFvf = Fvf::Xyz | Fvf::Tex1;
    float x, y, z;
    float u, v;
};

// Outlines: position and colour (16 bytes).
struct PC {
    static constexpr Fvf kFvf = Fvf::Xyz | Fvf::Diffuse;
    float x, y, z;
    std::uint32_t colour;
};

// Meshes: position, normal, one texture coordinate (32 bytes).
struct PNT {
    static constexpr Fvf kFvf = Fvf::Xyz | Fvf::Normal | Fvf::Tex1;
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// Screen quads in back-buffer pixels: position with rhw, colour (20 bytes).
struct RHWC {
    static constexpr Fvf kFvf = Fvf::XyzRhw | Fvf::Diffuse;
    float x, y, z, rhw;
    std::uint32_t colour;
};

// Textured screen quads: position with rhw, colour, one texture coordinate (28 bytes).
struct RHWCT {
    static constexpr Fvf kFvf = Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1;
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};

static_assert(sizeof(PCT) == 24 && sizeof(PT) == 20 && sizeof(PC) == 16 && sizeof(PNT) == 32);
static_assert(sizeof(RHWC) == 20 && sizeof(RHWCT) == 28);

}  // namespace DX_V
