#pragma once
// The matrix code's glyph quads: screen quads in batches of at most kMaxQuads (so that 16-bit
// indices reach every vertex), each batch one vertex buffer of four vertices per quad and one
// index buffer of two triangles per quad, drawn with one indexed draw. The vertices are rewritten
// every frame; the indices only when the capacity changes.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/device.h"
#include "render/mesh.h"

class GlyphBatches {
public:
    static constexpr std::uint32_t kMaxQuads = 16383;

    // Makes batches for `capacity` quads, every vertex at the origin with rhw 1 and colour 0;
    // keeps the batches it has when the capacity is the same. A batch the device refuses stays
    // without buffers: its quads are neither written nor drawn.
    void Resize(platform::gfx::GfxDevice& device, std::uint32_t capacity);
    std::uint32_t Capacity() const { return capacity_; }
    std::size_t BatchCount() const { return batches_.size(); }

    // Locks every batch for writing; a batch that cannot be locked yields no vertices this frame.
    void Lock();
    // The four vertices of quad `index` while locked; empty when its batch is not locked.
    std::span<ScreenTexVertex> Quad(std::uint32_t index);
    void Unlock();
    // Every quad's vertices as last written, in order (none of a batch that cannot be locked).
    std::vector<ScreenTexVertex> Snapshot() const;

    // Blended by source alpha; the glyph strip modulated by each vertex colour.
    void Draw(platform::gfx::GfxDevice& device, const platform::gfx::TexturePtr& glyphs);

private:
    struct Batch : IndexedMesh<ScreenTexVertex> {
        std::uint32_t firstQuad = 0;
        std::span<ScreenTexVertex> locked;  // empty while unlocked
    };

    std::vector<std::unique_ptr<Batch>> batches_;  // batch i holds quads from i x kMaxQuads
    std::uint32_t capacity_ = 0;
};
