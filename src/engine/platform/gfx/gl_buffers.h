#pragma once
// Vertex and index buffers of the OpenGL device: a GL buffer object mirrors the CPU copy; a lock
// of the whole buffer replaces the storage (so the GPU never waits for draws still using it),
// a partial lock updates its range.

#include <epoxy/gl.h>

#include "platform/gfx/buffer_base.h"
#include "platform/gfx/gl_context_life.h"

namespace platform::gfx {

// A GL buffer object and how it is refreshed; the buffer classes share it.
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

class GlVertexBuffer final : public VertexBufferBase {
public:
    GlVertexBuffer(RegistryPtr registry, GlLifePtr life, const BufferDesc& desc);
    GLuint Name() const { return object_.Name(); }

protected:
    void UploadRange(std::uint32_t offset, std::uint32_t size) override;

private:
    GlBufferObject object_;
};

class GlIndexBuffer final : public IndexBufferBase {
public:
    GlIndexBuffer(RegistryPtr registry, GlLifePtr life, const BufferDesc& desc);
    GLuint Name() const { return object_.Name(); }

protected:
    void UploadRange(std::uint32_t offset, std::uint32_t size) override;

private:
    GlBufferObject object_;
};

}  // namespace platform::gfx
