#include "platform/effect/alpha_bounds.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/gfx/pixel_format.h"

namespace platform::effect {
namespace {

// Columns first..last and rows first..last of the texels with non-zero alpha.
struct TexelBox {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;  // inclusive; right < left when no texel counts
    std::int64_t bottom = -1;

    bool Empty() const { return right < left; }
    void Add(std::int64_t x, std::int64_t y) {
        if (Empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

TexelBox NonZeroAlphaTexels(const gfx::LockedRect& locked, const gfx::SurfaceDesc& desc) {
    const std::uint32_t size = gfx::BytesPerPixel(desc.format);
    TexelBox box;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
        const std::uint8_t* row = locked.bits + static_cast<std::size_t>(y) * locked.pitch;
        for (std::uint32_t x = 0; x < desc.width; ++x) {
            if (gfx::DecodeTexel(desc.format, row + static_cast<std::size_t>(x) * size)[3] > 0.0f) box.Add(x, y);
        }
    }
    return box;
}

// The coordinate range first..last texels (inclusive, of `count`) reach under bilinear sampling.
std::pair<float, float> SampledRange(std::int64_t first, std::int64_t last, std::uint32_t count, bool wrapped) {
    const double texel = 1.0 / count;
    double low = (static_cast<double>(first) - 0.5) * texel;
    double high = (static_cast<double>(last) + 1.5) * texel;
    if (wrapped && low < 0.0) high = 1.0;  // wrapping shows the first texels past the far edge
    if (wrapped && high > 1.0) low = 0.0;
    return {static_cast<float>(std::max(low, 0.0)), static_cast<float>(std::min(high, 1.0))};
}

}  // namespace

std::optional<TextureBounds> NonZeroAlphaBounds(gfx::GfxTexture& texture, WrapAxes wrap) {
    const std::optional<gfx::SurfaceDesc> desc = texture.LevelDesc(0);
    if (!desc || desc->width == 0 || desc->height == 0 || gfx::BytesPerPixel(desc->format) == 0) return std::nullopt;
    const std::optional<gfx::LockedRect> locked = texture.LockRect(0);
    if (!locked) return std::nullopt;
    const TexelBox box = NonZeroAlphaTexels(*locked, *desc);
    texture.UnlockRect(0);
    if (box.Empty()) return TextureBounds{0.0f, 0.0f, 0.0f, 0.0f};
    const auto [u0, u1] = SampledRange(box.left, box.right, desc->width, wrap.u);
    const auto [v0, v1] = SampledRange(box.top, box.bottom, desc->height, wrap.v);
    return TextureBounds{u0, v0, u1, v1};
}

std::optional<TextureBounds> AlphaBoundsCache::Bounds(const gfx::TexturePtr& texture, WrapAxes wrap) {
    if (!texture) return std::nullopt;
    for (const Entry& entry : entries_) {
        if (entry.wrap == wrap && entry.texture.lock() == texture) return entry.bounds;
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.texture.expired(); });
    const std::optional<TextureBounds> bounds = NonZeroAlphaBounds(*texture, wrap);
    entries_.push_back({texture, wrap, bounds});
    return bounds;
}

}  // namespace platform::effect
