#pragma once
// Quads in back-buffer pixels: the fade and the margins (vertex colours), and textured overlays.

#include "render/mesh.h"

// A screen quad of vertex colours.
class ColourQuad : public SimpleMesh<ScreenColourVertex> {
public:
    // Every vertex is fully transparent: blending it would change no pixel, so it is not drawn.
    bool invisible = false;
};

// A textured screen quad.
class OverlayQuad : public SimpleMesh<ScreenTexVertex> {
public:
    platform::gfx::TexturePtr texture;
};
