#pragma once
// Frames that carry geometry: a vertex buffer (SimpleMesh), plus 16-bit indices
// (IndexedMesh), and the two kinds the layer's drawing services take: a sprite array, which
// says which texture it shows, and a mesh drawn once per instance frame.

#include <algorithm>
#include <cstdint>
#include <span>

#include "render/frame_node.h"
#include "render/vertex_types.h"
#include "platform/gfx/device.h"

template <class V>
class SimpleMesh : public FrameNode {
public:
    // Replaces the vertex buffer by one of `count` vertices (write-only and managed unless `usage`
    // and `pool` say otherwise). False, with no buffer left, when the device refuses.
    bool CreateVertices(platform::gfx::GfxDevice& device, std::uint32_t count, platform::gfx::PrimitiveType type,
                        std::uint32_t primitives, platform::gfx::Usage usage = platform::gfx::Usage::WriteOnly,
                        platform::gfx::Pool pool = platform::gfx::Pool::Managed)
    {
        using namespace platform::gfx;
        ReleaseVertices();
        vertexBuffer = device.CreateVertexBuffer(count * sizeof(V), usage, V::kFvf, pool);
        if (!vertexBuffer) return false;
        vertexCount = count;
        primitiveType = type;
        primitiveCount = primitives;
        return true;
    }

    void ReleaseVertices()
    {
        vertexBuffer.reset();
        vertexCount = 0;
        primitiveCount = 0;
    }

    // The whole buffer for writing; empty when there is no buffer or it cannot be locked.
    std::span<V> LockVertices()
    {
        if (!vertexBuffer) return {};
        const auto bytes = vertexBuffer->Lock(0, 0);
        if (bytes.size() < vertexCount * sizeof(V)) {
            if (!bytes.empty()) vertexBuffer->Unlock();
            return {};
        }
        return {reinterpret_cast<V*>(bytes.data()), vertexCount};
    }

    void UnlockVertices()
    {
        if (vertexBuffer) vertexBuffer->Unlock();
    }

    platform::gfx::VertexBufferPtr vertexBuffer;
    std::uint32_t vertexCount = 0;
    platform::gfx::PrimitiveType primitiveType = platform::gfx::PrimitiveType::TriangleStrip;
    std::uint32_t primitiveCount = 0;
};

template <class V>
class IndexedMesh : public SimpleMesh<V> {
public:
    // Replaces the index buffer by `indices` (write-only and managed unless `usage` and `pool` say
    // otherwise), drawn as `primitives` triangles. False, with no buffer left, when the device
    // refuses.
    bool CreateIndices(platform::gfx::GfxDevice& device, std::span<const std::uint16_t> indices,
                       std::uint32_t primitives, platform::gfx::Usage usage = platform::gfx::Usage::WriteOnly,
                       platform::gfx::Pool pool = platform::gfx::Pool::Managed)
    {
        using namespace platform::gfx;
        indexBuffer = device.CreateIndexBuffer(static_cast<std::uint32_t>(indices.size_bytes()), usage, pool);
        indexedPrimitiveCount = 0;
        if (!indexBuffer) return false;
        const auto bytes = indexBuffer->Lock(0, 0);
        if (bytes.size() < indices.size_bytes()) {
            indexBuffer.reset();
            return false;
        }
        std::copy_n(reinterpret_cast<const std::uint8_t*>(indices.data()), indices.size_bytes(), bytes.data());
        indexBuffer->Unlock();
        indexedPrimitiveCount = primitives;
        return true;
    }

    platform::gfx::IndexBufferPtr indexBuffer;
    std::uint32_t indexedPrimitiveCount = 0;
};

// A field of sprites drawn with one indexed draw of a triangle list.
class SpriteMesh : public IndexedMesh<SpriteVertex> {
public:
    // The texture of the current animation frame; null when the image did not load.
    virtual platform::gfx::TexturePtr CurrentTexture() const = 0;
    // A second picture drawn over the sprites, taking its colour alone; null when there is none.
    virtual platform::gfx::TexturePtr OverlayTexture() const = 0;
    // 0 blends by source alpha, 1 adds.
    virtual std::int32_t BlendMode() const = 0;
};

// A mesh of position + normal + texture vertices drawn once for each of its instance frames.
class InstancedMesh : public IndexedMesh<ModelVertex> {
public:
    virtual platform::gfx::TexturePtr Texture() const = 0;
    // Translucent meshes are blended and drawn twice: the far faces first.
    virtual bool Translucent() const = 0;
    virtual std::span<const FrameNode* const> Instances() const = 0;
};
