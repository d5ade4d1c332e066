#include "layers/matrix_code/glyph_batches.h"

#include <algorithm>

#include "render/draw_states.h"
#include "render/drawing_services.h"

using namespace platform::gfx;

namespace {

// Quad j is the triangles (4j, 4j+1, 4j+2) and (4j+2, 4j+1, 4j+3).
std::vector<std::uint16_t> QuadIndices(std::uint32_t quads) {
    std::vector<std::uint16_t> indices;
    indices.reserve(static_cast<std::size_t>(quads) * 6);
    for (std::uint32_t j = 0; j < quads; ++j) {
        const auto first = static_cast<std::uint16_t>(4 * j);
        for (const std::uint16_t corner : {0, 1, 2, 2, 1, 3}) {
            indices.push_back(static_cast<std::uint16_t>(first + corner));
        }
    }
    return indices;
}

}  // namespace

void GlyphBatches::Resize(GfxDevice& device, std::uint32_t capacity) {
    if (capacity == capacity_ && !batches_.empty()) return;
    batches_.clear();
    capacity_ = capacity;
    for (std::uint32_t first = 0; first < capacity; first += kMaxQuads) {
        const std::uint32_t quads = std::min(kMaxQuads, capacity - first);
        auto& batch = *batches_.emplace_back(std::make_unique<Batch>());
        batch.firstQuad = first;
        if (!batch.CreateVertices(device, quads * 4, PrimitiveType::TriangleList, quads * 2) ||
            !batch.CreateIndices(device, QuadIndices(quads), quads * 2)) {
            batch.ReleaseVertices();
            continue;
        }
        const auto vertices = batch.LockVertices();
        std::fill(vertices.begin(), vertices.end(), ScreenTexVertex{0.0f, 0.0f, 0.0f, 1.0f, 0u, 0.0f, 0.0f});
        batch.UnlockVertices();
    }
}

void GlyphBatches::Lock() {
    for (auto& batch : batches_) batch->locked = batch->LockVertices();
}

std::span<ScreenTexVertex> GlyphBatches::Quad(std::uint32_t index) {
    const std::size_t slot = index / kMaxQuads;
    if (slot >= batches_.size()) return {};
    Batch& batch = *batches_[slot];
    const std::size_t offset = static_cast<std::size_t>(index - batch.firstQuad) * 4;
    if (offset + 4 > batch.locked.size()) return {};
    return batch.locked.subspan(offset, 4);
}

void GlyphBatches::Unlock() {
    for (auto& batch : batches_) {
        if (batch->locked.empty()) continue;
        batch->UnlockVertices();
        batch->locked = {};
    }
}

std::vector<ScreenTexVertex> GlyphBatches::Snapshot() const {
    std::vector<ScreenTexVertex> vertices;
    for (const auto& batch : batches_) {
        const auto locked = batch->LockVertices();
        vertices.insert(vertices.end(), locked.begin(), locked.end());
        if (!locked.empty()) batch->UnlockVertices();
    }
    return vertices;
}

void GlyphBatches::Draw(GfxDevice& device, const TexturePtr& glyphs) {
    ApplyDrawStates(device, {.blend = true, .colourOp = TextureOp::Modulate, .alphaOp = TextureOp::Modulate});
    device.SetTexture(0, glyphs);
    for (const auto& batch : batches_) {
        if (!batch->vertexBuffer || !batch->indexBuffer) continue;
        device.SetIndices(batch->indexBuffer);
        drawing::SetVertexStream(device, *batch);
        device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, batch->vertexCount, 0,
                                    batch->indexedPrimitiveCount);
    }
}
