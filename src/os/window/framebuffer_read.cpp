/*
 * Copies the current context's default framebuffer into caller memory one row at a time, flipping
 * it vertically on the way.
 */
#include "os/window/framebuffer_read.h"

#include <epoxy/gl.h>

namespace os::window {

void ReadDefaultFramebuffer(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height, std::size_t stride) {
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (std::uint32_t row = 0; row < height; ++row) {
        // OpenGL's first row is the bottom one.
        glReadPixels(0, static_cast<GLint>(height - 1 - row), static_cast<GLsizei>(width), 1, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels + stride * row);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
}

}  // namespace os::window
