#pragma once
// Flexible vertex formats: bit sets that name the elements of a vertex, laid out in a fixed order
// with fixed sizes. The bit values are the ones documents and formulas quote (the sprite vertex,
// position + diffuse + one coordinate set, is 0x142).
//
// Layout, in this order, every element present only when its bit is set:
//   position   Xyz: x, y, z (12 bytes) | XyzRhw: x, y, z, rhw in target pixels (16 bytes)
//   normal     x, y, z (12 bytes)
//   diffuse    ARGB colour, bytes B, G, R, A in memory (4 bytes)
//   specular   ARGB colour (4 bytes)
//   tex 0..n-1 u, v (8 bytes each), n = 0 to 4

#include <cstdint>
#include <optional>

#include "platform/gfx/flag_set.h"

namespace platform::gfx {

enum class Fvf : std::uint32_t {
    None = 0,
    Xyz = 0x002,
    XyzRhw = 0x004,
    Normal = 0x010,
    Diffuse = 0x040,
    Specular = 0x080,
    Tex1 = 0x100,
    Tex2 = 0x200,
    Tex3 = 0x300,
    Tex4 = 0x400,
};

template <>
inline constexpr bool kIsFlagSet<Fvf> = true;

inline constexpr std::uint32_t kMaxTexCoordSets = 4;

// Byte offsets of the elements of one vertex; an absent element has offset -1.
struct VertexLayout {
    bool pretransformed = false;  // XyzRhw: positions are target pixels, no transform or lighting
    int position = -1;
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoord[kMaxTexCoordSets] = {-1, -1, -1, -1};
    std::uint32_t texCoordCount = 0;
    std::uint32_t size = 0;  // bytes per vertex
};

// The layout of a format, or nullopt when it has no position, both position kinds, more than four
// coordinate sets, or bits this device does not emulate (point size, blend weights, coordinate
// sizes other than two floats).
std::optional<VertexLayout> DescribeFvf(Fvf fvf);

}  // namespace platform::gfx
