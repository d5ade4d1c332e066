#pragma once
// The layer's background picture as geometry: a strip of two triangles in picture pixels,
// (0, height) (0, 0) (width, height) (width, 0) with texture coordinates (0, 1) (0, 0) (1, 1)
// (1, 0), and the texture it is drawn with.

#include "document/texture_cache.h"
#include "render/mesh.h"

class PictureQuad : public SimpleMesh<PictureVertex> {
public:
    platform::gfx::TexturePtr texture;  // null when the picture did not load
    TextureInfo picture;                // as the resource manager gave it
};
