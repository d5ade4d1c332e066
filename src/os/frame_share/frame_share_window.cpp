#include "os/frame_share/frame_share_window.h"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstring>

namespace os::frame_share {

namespace {

// The frame the device has just put in the default framebuffer, as top-down XRGB8888 rows (blue,
// green, red, unused in memory). The device's own framebuffer binding is kept.
void ReadFrame(const FrameLayout& layout, std::uint8_t* pixels) {
    GLint bound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (std::uint32_t row = 0; row < layout.height; ++row) {
        // OpenGL's first row is the bottom one.
        glReadPixels(0, static_cast<GLint>(layout.height - 1 - row), static_cast<GLsizei>(layout.width), 1, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels + std::size_t{layout.stride} * row);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
}

}  // namespace

std::unique_ptr<FrameShareWindow> FrameShareWindow::Create(std::uint32_t width, std::uint32_t height, int channel,
                                                           std::string& error) {
    auto offscreen = window::Window::Create({.title = "frame share", .width = width, .height = height, .headless = true}, error);
    if (!offscreen) return nullptr;
    auto ring = WritableRing::Create(offscreen->DrawableWidth(), offscreen->DrawableHeight(), kBufferCount, error);
    if (!ring) return nullptr;
    if (!SendRing(channel, ring->Memory(), ring->FrameWake())) {
        error = std::string("cannot hand the shared frame ring over: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FrameShareWindow>(new FrameShareWindow(std::move(offscreen), std::move(ring)));
}

void FrameShareWindow::SwapBuffers() {
    ReadFrame(ring_->Layout(), ring_->BeginFrame().data());
    ring_->FinishFrame();
    offscreen_->SwapBuffers();
}

}  // namespace os::frame_share
