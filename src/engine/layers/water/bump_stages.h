#pragma once
// Bump-environment mapping over two texture stages, the fixed-function water of the lake and the
// underwater layer: stage 0 reads a signed (du, dv) from the bump map at the vertex's first
// texture coordinates, turns it by the bump matrix and moves the second coordinates by it; stage 1
// shows the picture sampled there. No blending, no lighting; stages 2 and 3 off.

#include "platform/gfx/device.h"

// du' = m00 du + m10 dv, dv' = m01 du + m11 dv, in texture coordinates per unit of the map.
struct BumpMatrix {
    float m00 = 0.0f;
    float m01 = 0.0f;
    float m10 = 0.0f;
    float m11 = 0.0f;
};

struct BumpStages {
    platform::gfx::TexturePtr bumpMap;  // V8U8; none displaces nothing
    platform::gfx::TextureAddress bumpAddress = platform::gfx::TextureAddress::Wrap;
    BumpMatrix matrix;
    platform::gfx::TexturePtr picture;
    platform::gfx::TextureAddress pictureAddress = platform::gfx::TextureAddress::Wrap;
};

// Sets the whole state block of a bump-mapped draw and both textures. The caller sets the
// transforms and the vertex stream, draws, and then calls ReleaseBumpTextures.
void ApplyBumpStages(platform::gfx::GfxDevice& device, const BumpStages& stages);
// Lets the device drop its references to both textures.
void ReleaseBumpTextures(platform::gfx::GfxDevice& device);
