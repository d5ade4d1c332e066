// Devices whose contexts share objects: a texture made on one is drawn by the other, also after
// the device that made it is gone; a device of its own refuses it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "os/window/window.h"
#include "platform/gfx/device.h"

namespace {

using namespace platform::gfx;

constexpr std::uint32_t kSize = 8;

struct Vertex {  // XyzRhw | Tex1
    float x, y, z, rhw, u, v;
};

// A window of its own context (sharing objects with `shareWith`'s when given) and its device.
struct Peer {
    std::unique_ptr<os::window::Window> window;
    std::unique_ptr<GfxDevice> device;

    Peer(const Peer* shareWith, bool shareDevice) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        os::window::WindowSettings settings{.title = "share", .width = kSize, .height = kSize, .headless = true};
        settings.shareWith = shareWith != nullptr ? shareWith->window.get() : nullptr;
        window = os::window::Window::Create(settings, error);
        EXPECT_NE(window, nullptr) << error;
        if (!window) return;
        DeviceConfig config{kSize, kSize, window.get()};
        config.shareWith = shareDevice && shareWith != nullptr ? shareWith->device.get() : nullptr;
        device = CreateDevice(Backend::OpenGL, config, error);
        EXPECT_NE(device, nullptr) << error;
    }
    ~Peer() {
        if (!window) return;
        window->MakeCurrent();
        device.reset();
    }

    // Draws `texture` over the whole back buffer; false when the device refuses it.
    bool DrawTexture(const TexturePtr& texture) {
        window->MakeCurrent();
        const float edge = static_cast<float>(kSize) - 0.5f;
        const Vertex quad[4] = {{-0.5f, edge, 0, 1, 0, 1}, {-0.5f, -0.5f, 0, 1, 0, 0}, {edge, edge, 0, 1, 1, 1}, {edge, -0.5f, 0, 1, 1, 0}};
        VertexBufferPtr buffer = device->CreateVertexBuffer(sizeof quad, Usage::WriteOnly, Fvf::XyzRhw | Fvf::Tex1, Pool::Managed);
        std::memcpy(buffer->Lock(0, 0).data(), quad, sizeof quad);
        buffer->Unlock();
        const bool drawn = device->SetTexture(0, texture) && device->SetFVF(Fvf::XyzRhw | Fvf::Tex1) &&
                           device->SetStreamSource(0, buffer, 0, sizeof(Vertex)) && device->BeginScene() &&
                           device->Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0) && device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
        device->EndScene();
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetTexture(0, nullptr);
        return drawn;
    }

    // The back buffer's centre as 0xRRGGBB.
    std::uint32_t Centre() {
        std::vector<std::uint8_t> rgba;
        if (!device->ReadBackBuffer(rgba)) return 0xFFFFFFFFu;
        const std::size_t at = (kSize / 2 * kSize + kSize / 2) * 4;
        return (std::uint32_t{rgba[at]} << 16) | (std::uint32_t{rgba[at + 1]} << 8) | rgba[at + 2];
    }
};

// A texture of one colour, made on `peer`'s device.
TexturePtr Solid(Peer& peer, std::uint32_t argb) {
    peer.window->MakeCurrent();
    TexturePtr texture = peer.device->CreateTexture(2, 2, 1, Usage::None, Format::A8R8G8B8, Pool::Managed);
    const std::optional<LockedRect> locked = texture->LockRect(0);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) std::memcpy(locked->bits + y * locked->pitch + x * 4, &argb, 4);
    }
    texture->UnlockRect(0);
    return texture;
}

TEST(GfxShareGroup, ATextureOfOneDeviceIsDrawnByTheOtherAsLongAsEitherLives) {
    auto first = std::make_unique<Peer>(nullptr, false);
    Peer second(first.get(), true);
    Peer alone(first.get(), false);  // its context shares, but its device was not made to
    ASSERT_TRUE(first->device && second.device && alone.device);
    EXPECT_EQ(first->device->Group(), second.device->Group());
    EXPECT_NE(first->device->Group(), alone.device->Group());

    // The second's own textures first, so that a name of the first's would mean one of these
    // were it not shared.
    const TexturePtr green = Solid(second, 0xFF00FF00u);
    const TexturePtr red = Solid(*first, 0xFFFF0000u);
    ASSERT_TRUE(second.DrawTexture(red));
    EXPECT_EQ(second.Centre(), 0xFF0000u);
    EXPECT_FALSE(alone.DrawTexture(red)) << "a device outside the group took the texture";

    first.reset();
    ASSERT_TRUE(second.DrawTexture(red));
    EXPECT_EQ(second.Centre(), 0xFF0000u) << "after the device that made it went";
    ASSERT_TRUE(second.DrawTexture(green));
    EXPECT_EQ(second.Centre(), 0x00FF00u);
}

TEST(GfxShareGroup, DevicesOfDifferentBackendsDoNotShare) {
    std::string error;
    const auto null = CreateDevice(Backend::Null, {kSize, kSize, nullptr}, error);
    ASSERT_NE(null, nullptr) << error;
    DeviceConfig config{kSize, kSize, nullptr};
    config.shareWith = null.get();
    const auto joined = CreateDevice(Backend::Null, config, error);
    ASSERT_NE(joined, nullptr) << error;
    EXPECT_EQ(joined->Group(), null->Group());
    Peer gl(nullptr, false);
    ASSERT_TRUE(gl.device);
    config.presentTarget = gl.window.get();
    EXPECT_EQ(CreateDevice(Backend::OpenGL, config, error), nullptr);
    EXPECT_NE(error.find("only with another OpenGL device"), std::string::npos) << error;
}

}  // namespace
