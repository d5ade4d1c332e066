#pragma once
// The vertex layouts of the water layers, each with its vertex-format bits.

#include <cstdint>

#include "platform/gfx/vertex_format.h"

// The lake's water surface: position in picture pixels, bump-map coordinates, mirror coordinates
// (28 bytes).
struct BumpedVertex {
    static constexpr platform::gfx::Fvf kFvf = platform::gfx::Fvf::Xyz | platform::gfx::Fvf::Tex2;
    float x, y, z;
    float bumpU, bumpV;
    float u, v;
};

// The underwater quad: position, normal, ripple-map coordinates, captured-scene coordinates
// (40 bytes).
struct WobbleVertex {
    static constexpr platform::gfx::Fvf kFvf =
        platform::gfx::Fvf::Xyz | platform::gfx::Fvf::Normal | platform::gfx::Fvf::Tex2;
    float x, y, z;
    float nx, ny, nz;
    float rippleU, rippleV;
    float u, v;
};

// The water-ring grid: position, normal, ARGB colour, picture coordinates (36 bytes).
struct RingVertex {
    static constexpr platform::gfx::Fvf kFvf = platform::gfx::Fvf::Xyz | platform::gfx::Fvf::Normal |
                                               platform::gfx::Fvf::Diffuse | platform::gfx::Fvf::Tex1;
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u, v;
};

static_assert(sizeof(BumpedVertex) == 28 && sizeof(WobbleVertex) == 40 && sizeof(RingVertex) == 36);
