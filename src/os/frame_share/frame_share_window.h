#pragma once
// A headless window whose frames go into a shared frame ring (frame_ring.h) instead of onto a
// screen: the player draws into the offscreen window's OpenGL context, and each swap reads the
// frame into the ring's next buffer, publishes it and wakes the consumer. The ring's descriptors
// are sent on the channel (frame_channel.h) once it is made.

#include <cstdint>
#include <memory>
#include <string>

#include "os/frame_share/frame_ring.h"
#include "os/window/window.h"

namespace os::frame_share {

class FrameShareWindow final : public window::Window {
public:
    // The ring holds three buffers: the consumer can be a frame late without tearing.
    static constexpr std::uint32_t kBufferCount = 3;

    // A headless window of width x height and its ring, announced on `channel`; null, with the
    // reason in `error`.
    static std::unique_ptr<FrameShareWindow> Create(std::uint32_t width, std::uint32_t height, int channel, std::string& error);

    void Show() override {}
    window::WindowEvents PumpEvents() override { return offscreen_->PumpEvents(); }
    void SetFullscreen(bool) override {}
    bool Fullscreen() const override { return false; }
    bool Headless() const override { return true; }
    // The ring keeps the size it was made with: a new size is a new producer.
    void Place(int, int, std::uint32_t, std::uint32_t) override {}
    void MakeCurrent() override { offscreen_->MakeCurrent(); }
    std::uint32_t DrawableWidth() const override { return offscreen_->DrawableWidth(); }
    std::uint32_t DrawableHeight() const override { return offscreen_->DrawableHeight(); }
    void SwapBuffers() override;

    std::uint64_t FramesPublished() const { return ring_->FramesPublished(); }

private:
    FrameShareWindow(std::unique_ptr<window::Window> offscreen, std::unique_ptr<WritableRing> ring)
        : offscreen_(std::move(offscreen)), ring_(std::move(ring)) {}

    std::unique_ptr<window::Window> offscreen_;
    std::unique_ptr<WritableRing> ring_;
};

}  // namespace os::frame_share
