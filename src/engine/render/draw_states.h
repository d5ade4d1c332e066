#pragma once
// The whole fixed-function state one drawing service needs, set in one place before it draws, so
// that no draw depends on what an earlier one left behind. Every service also gets the states
// the layers share: no depth test or depth writes, no lighting or specular, stage 0 reading the
// vertex's first texture coordinates untransformed, stage 1 off, and sampler 0 filtering linearly
// with mirrored addressing. Effect passes set their own states over these and restore them when
// they end.

#include <cstdint>

#include "platform/gfx/device.h"

struct DrawStates {
    bool blend = false;
    platform::gfx::Blend source = platform::gfx::Blend::SrcAlpha;
    platform::gfx::Blend destination = platform::gfx::Blend::InvSrcAlpha;
    platform::gfx::Cull cull = platform::gfx::Cull::None;
    platform::gfx::TextureOp colourOp = platform::gfx::TextureOp::SelectArg1;
    platform::gfx::TextureArg colourArg1 = platform::gfx::TextureArg::Texture;
    platform::gfx::TextureArg colourArg2 = platform::gfx::TextureArg::Diffuse;
    platform::gfx::TextureOp alphaOp = platform::gfx::TextureOp::SelectArg1;
    platform::gfx::TextureArg alphaArg1 = platform::gfx::TextureArg::Texture;
    platform::gfx::TextureArg alphaArg2 = platform::gfx::TextureArg::Diffuse;
    std::uint32_t textureFactor = 0xFFFFFFFFu;  // ARGB
};

// Stage 0 shows the texture as it is, unblended: the picture's state.
inline constexpr DrawStates kTextureStates{};

// Stage 0 shows the vertex colour as it is.
inline constexpr DrawStates kVertexColourStates{.colourArg1 = platform::gfx::TextureArg::Diffuse,
                                                .alphaArg1 = platform::gfx::TextureArg::Diffuse};

void ApplyDrawStates(platform::gfx::GfxDevice& device, const DrawStates& states);
