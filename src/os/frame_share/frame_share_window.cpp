/*
 * Draws offscreen and passes each frame on through shared memory. Create makes the window, then a
 * ring to fit it, then sends the ring's descriptors, so a returned window has already been
 * announced; each swap fills and publishes one buffer.
 */
#include "os/frame_share/frame_share_window.h"

#include <cerrno>
#include <cstring>

#include "os/window/framebuffer_read.h"

namespace os::frame_share {

std::unique_ptr<FrameShareWindow> FrameShareWindow::Create(std::uint32_t width, std::uint32_t height, int channel,
                                                           std::string& error) {
    auto offscreen = window::Window::Create({.title = "frame share", .width = width, .height = height, .headless = true}, error);
    if (!offscreen) return nullptr;
    // Sized by what the window really got, which may differ from the size asked for.
    auto ring = WritableRing::Create(offscreen->DrawableWidth(), offscreen->DrawableHeight(), kBufferCount, error);
    if (!ring) return nullptr;
    if (!SendRing(channel, ring->Memory(), ring->FrameWake())) {
        error = std::string("cannot hand the shared frame ring over: ") + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<FrameShareWindow>(new FrameShareWindow(std::move(offscreen), std::move(ring)));
}

void FrameShareWindow::SwapBuffers() {
    const FrameLayout& layout = ring_->Layout();
    // Read before the offscreen swap, which leaves the back buffer's contents undefined.
    window::ReadDefaultFramebuffer(ring_->BeginFrame().data(), layout.width, layout.height, layout.stride);
    ring_->FinishFrame();
    offscreen_->SwapBuffers();
}

}  // namespace os::frame_share
