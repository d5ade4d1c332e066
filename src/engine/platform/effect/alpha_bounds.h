#pragma once
// Where a texture's alpha is non-zero, in texture coordinates, for confining a pass that changes
// nothing where that alpha is 0 (ClipToAlphaOf in effect_source.h) to the part it can change.

#include <memory>
#include <optional>
#include <vector>

#include "platform/gfx/resources.h"

namespace platform::effect {

// A box of texture coordinates: u0 <= u < u1, v0 <= v < v1; empty when u0 >= u1 or v0 >= v1.
struct TextureBounds {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;

    bool Empty() const { return u0 >= u1 || v0 >= v1; }
    bool operator==(const TextureBounds&) const = default;
};

// Whether a texture is read with wrapped addressing along u and along v (any sampler of it).
struct WrapAxes {
    bool u = false;
    bool v = false;

    bool operator==(const WrapAxes&) const = default;
};

// The texture coordinates at which a bilinear sample of level 0 can read a non-zero alpha: the
// non-zero texels' box widened by half a texel on each side, within 0..1. Along a wrapped axis a
// box reaching past one edge is stretched to the other edge too, as wrapping brings those texels
// there. Nullopt (no bound: the whole area) for a texture without a readable level 0, such as a
// render target. Coarser mip levels, read under minification, are not considered.
std::optional<TextureBounds> NonZeroAlphaBounds(gfx::GfxTexture& texture, WrapAxes wrap);

// NonZeroAlphaBounds, worked out once per texture. Textures are told apart by identity; the
// alpha of a texture is taken not to change once it has been measured.
class AlphaBoundsCache {
public:
    std::optional<TextureBounds> Bounds(const gfx::TexturePtr& texture, WrapAxes wrap);

private:
    struct Entry {
        std::weak_ptr<gfx::GfxTexture> texture;
        WrapAxes wrap;
        std::optional<TextureBounds> bounds;
    };

    std::vector<Entry> entries_;
};

}  // namespace platform::effect
