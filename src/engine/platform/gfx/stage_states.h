#pragma once
// Texture stage states: how each of the four stages combines its texture with the colour so far,
// and where its texture coordinates come from.

#include <cstdint>

#include "platform/gfx/flag_set.h"

namespace platform::gfx {

inline constexpr std::uint32_t kMaxTextureStages = 4;

enum class StageState : std::uint8_t {
    ColorOp,                // TextureOp
    ColorArg1,              // TextureArg
    ColorArg2,              // TextureArg
    AlphaOp,                // TextureOp (BumpEnvMap is a colour operation only)
    AlphaArg1,              // TextureArg
    AlphaArg2,              // TextureArg
    BumpEnvMat00,           // float: du' = 00 du + 10 dv
    BumpEnvMat01,           // float: dv' = 01 du + 11 dv
    BumpEnvMat10,           // float
    BumpEnvMat11,           // float
    BumpEnvLScale,          // float: accepted and recorded (luminance bump mapping is not emulated)
    BumpEnvLOffset,         // float: accepted and recorded
    TexCoordIndex,          // TexCoordSource
    TextureTransformFlags,  // TextureTransform
    Count
};

enum class TextureOp : std::uint32_t {
    // This stage and every later one are off; at stage 0 the output is the diffuse colour.
    Disable = 1,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Add,
    // Reads (du, dv) from this stage's signed texture, turns it by the stage's bump matrix and
    // adds it to the next stage's texture coordinates. The colour passes through unchanged.
    BumpEnvMap,
};

enum class TextureArg : std::uint32_t {
    Diffuse,  // interpolated vertex colour (opaque white when the vertex has none)
    Current,  // result of the previous stage (the diffuse colour at stage 0)
    Texture,  // this stage's texel (opaque white when no texture is set)
    TFactor,  // RenderState::TextureFactor
};

enum class TexCoordGen : std::uint32_t {
    PassThrough = 0,          // the vertex's texture coordinate set `index`
    CameraSpacePosition = 2,  // the vertex position in camera space (x, y, z, 1)
};

// Value of StageState::TexCoordIndex: the coordinate set and how coordinates are made.
struct TexCoordSource {
    std::uint32_t index = 0;
    TexCoordGen gen = TexCoordGen::PassThrough;

    constexpr std::uint32_t Bits() const { return (static_cast<std::uint32_t>(gen) << 16) | (index & 0xFFFF); }
    static constexpr TexCoordSource FromBits(std::uint32_t bits) {
        return {bits & 0xFFFF, static_cast<TexCoordGen>(bits >> 16)};
    }
};

// Value of StageState::TextureTransformFlags: how many components of the coordinates transformed
// by the stage's texture matrix reach the rasteriser, and whether the first ones are divided by
// the last. Coordinates enter the matrix as (u, v, 1, 0) or, when generated, as (x, y, z, 1).
enum class TextureTransform : std::uint32_t {
    Disable = 0,
    Count1 = 1,
    Count2 = 2,
    Count3 = 3,
    Count4 = 4,
    Projected = 256,
};

template <>
inline constexpr bool kIsFlagSet<TextureTransform> = true;

}  // namespace platform::gfx
