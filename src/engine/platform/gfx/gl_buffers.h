#pragma once
// Vertex and index buffers of the OpenGL device: a GL buffer object mirrors the CPU copy; a lock
// of the whole buffer replaces the storage (so the GPU never waits for draws still using it),
// a partial lock updates its range.

#include <utility>

#include <epoxy/gl.h>

#include "platform/gfx/buffer_base.h"
#include "platform/gfx/gl_context_life.h"

namespace platform::gfx {

// A GL buffer object and how it is refreshed.
class GlBufferObject {
public:
    GlBufferObject(GlLifePtr life, std::span<const std::uint8_t> initial, bool dynamic);
    ~GlBufferObject();
    GlBufferObject(const GlBufferObject&) = delete;
    GlBufferObject& operator=(const GlBufferObject&) = delete;

    void Upload(std::span<const std::uint8_t> whole, std::uint32_t offset, std::uint32_t size);
    GLuint Name() const { return name_; }

private:
    GlLifePtr life_;
    GLuint name_ = 0;
    GLenum usage_;
};

// A buffer of either kind (`Base`: VertexBufferBase or IndexBufferBase) with its GL mirror.
template <typename Base>
class GlBuffer final : public Base {
public:
    GlBuffer(RegistryPtr registry, GlLifePtr life, const BufferDesc& desc)
        : Base(std::move(registry), desc),
          object_(std::move(life), this->Bytes(), HasFlag(desc.usage, Usage::Dynamic)) {}

    GLuint Name() const { return object_.Name(); }

private:
    void Rewritten(std::uint32_t offset, std::uint32_t size) override {
        Base::Rewritten(offset, size);
        object_.Upload(this->Bytes(), offset, size);
    }

    GlBufferObject object_;
};

using GlVertexBuffer = GlBuffer<VertexBufferBase>;
using GlIndexBuffer = GlBuffer<IndexBufferBase>;

}  // namespace platform::gfx
