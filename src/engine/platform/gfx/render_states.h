#pragma once
// Render states of the device and the values they take.

#include <cstdint>

namespace platform::gfx {

enum class RenderState : std::uint8_t {
    ZEnable,           // bool: depth test (and depth writes) against the depth-stencil surface
    ZWriteEnable,      // bool
    ZFunc,             // CompareFunc
    AlphaBlendEnable,  // bool
    SrcBlend,          // Blend
    DestBlend,         // Blend
    CullMode,          // Cull
    Lighting,          // bool: vertex lighting of untransformed vertices
    SpecularEnable,    // bool: adds the specular colour after the texture stages
    Ambient,           // ARGB colour: the global ambient light
    ColorWriteEnable,  // mask of ColorWrite bits
    TextureFactor,     // ARGB colour read by TextureArg::TFactor
    DitherEnable,      // bool: accepted and ignored
    ShadeMode,         // ShadeMode: accepted and ignored (colours are always interpolated)
    ScissorTestEnable, // bool: draws change only pixels inside the scissor rectangle
    Count
};

enum class Blend : std::uint32_t {
    Zero = 1,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
};

// Which winding is culled, as seen on the target with y growing downwards. Front faces are
// clockwise, so the default Cull::CCW removes back faces.
enum class Cull : std::uint32_t { None = 1, CW, CCW };

enum class CompareFunc : std::uint32_t {
    Never = 1,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class ShadeMode : std::uint32_t { Flat = 1, Gouraud, Phong };

// Bits of RenderState::ColorWriteEnable.
enum ColorWrite : std::uint32_t {
    kColorWriteRed = 1,
    kColorWriteGreen = 2,
    kColorWriteBlue = 4,
    kColorWriteAlpha = 8,
    kColorWriteAll = 15,
};

}  // namespace platform::gfx
