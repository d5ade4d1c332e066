/*
 * Owns one GL buffer name, from creation with its first contents to deletion, and replaces its
 * data in whole or in part.
 */
#include "platform/gfx/gl_buffers.h"

namespace platform::gfx {

// Uploads go through the copy-write binding, which no vertex array state refers to.
GlBufferObject::GlBufferObject(GlLifePtr life, std::span<const std::uint8_t> initial, bool dynamic)
    : life_(std::move(life)), usage_(dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW) {
    glGenBuffers(1, &name_);
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(initial.size()), initial.data(), usage_);
}

GlBufferObject::~GlBufferObject() {
    // Once the shared life record is no longer alive, no GL call is made; otherwise the deletion
    // is counted there.
    if (!life_->alive) return;
    glDeleteBuffers(1, &name_);
    ++life_->deletions;
}

void GlBufferObject::Upload(std::span<const std::uint8_t> whole, std::uint32_t offset, std::uint32_t size) {
    glBindBuffer(GL_COPY_WRITE_BUFFER, name_);
    // A full update respecifies the storage, so the driver need not wait for draws still using the
    // old data. A partial one must fit the existing storage.
    if (offset == 0 && size == whole.size()) {
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(whole.size()), whole.data(), usage_);
        return;
    }
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, whole.data() + offset);
}

}  // namespace platform::gfx
