/*
 * Owns one window and OpenGL device for a whole test suite and gives the tests their drawing and
 * reading helpers. Both objects are static: the suite set-up creates them, and each test starts by
 * resetting and clearing that same device. Draws go through DrawBytes, which copies vertices into
 * a temporary buffer and issues them in a scene of their own. Results come back through ReadBack
 * as tightly packed RGBA bytes, from which PixelAt picks one pixel for Near to compare.
 */
#include "engine/platform/gfx/gl_device_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace gfx_test {

std::array<RhwTexVertex, 4> PixelQuad(int left, int top, int right, int bottom) {
    // The half-pixel shift puts the edges between pixel centres, which lie on whole numbers for
    // pre-transformed vertices. PixelQuad(0, 0, 16, 16) spans -0.5 to 15.5 and so covers centres 0
    // to 15; pixel 0 samples u = 0.5 / 16, the middle of the first of 16 texels.
    return Quad<RhwTexVertex>(static_cast<float>(left) - 0.5f, static_cast<float>(top) - 0.5f,
                              static_cast<float>(right) - 0.5f, static_cast<float>(bottom) - 0.5f,
                              [](float x, float y, float u, float v) { return RhwTexVertex{x, y, 0.0f, 1.0f, u, v}; });
}

void GlDeviceTest::SetUpTestSuite() {
    // Must precede the window's creation, when SDL picks its driver. The final 0 keeps a value
    // already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window_ = os::window::Window::Create({"gfx test", 0, 0, kSize, kSize, true, false}, error);
    ASSERT_NE(window_, nullptr) << error;
    // With an alpha channel, so that the tests see what blending and masks do to it.
    device_ = CreateDevice(Backend::OpenGL, {kSize, kSize, window_.get(), Format::A8R8G8B8}, error);
    ASSERT_NE(device_, nullptr) << error;
}

void GlDeviceTest::TearDownTestSuite() {
    // The device was created with a raw pointer to the window, so it goes first.
    device_.reset();
    window_.reset();
}

void GlDeviceTest::SetUp() {
    // Null when the suite set-up failed; a fatal failure here keeps the test body from running.
    ASSERT_NE(device_, nullptr);
    ASSERT_TRUE(device_->Reset(kSize, kSize)) << "a previous test left default-pool resources alive";
    ASSERT_TRUE(device_->Clear(ClearFlags::Target | ClearFlags::ZBuffer, 0xFF000000u, 1.0f, 0));
}

bool GlDeviceTest::DrawBytes(Fvf fvf, std::span<const std::byte> bytes, std::uint32_t stride, std::uint32_t count,
                             PrimitiveType type) {
    VertexBufferPtr buffer =
        device_->CreateVertexBuffer(static_cast<std::uint32_t>(bytes.size()), Usage::WriteOnly, fvf, Pool::Managed);
    if (!buffer) return false;
    std::span<std::uint8_t> locked = buffer->Lock(0, 0);
    std::memcpy(locked.data(), bytes.data(), bytes.size());
    buffer->Unlock();
    // A strip of n vertices makes n - 2 triangles, so a quad's 4 give 2; a list takes 3 vertices
    // for each triangle.
    const std::uint32_t primitives = type == PrimitiveType::TriangleStrip ? count - 2 : count / 3;
    const bool drawn = device_->SetFVF(fvf) && device_->SetStreamSource(0, buffer, 0, stride) && device_->BeginScene() &&
                       device_->DrawPrimitive(type, 0, primitives);
    device_->EndScene();
    device_->SetStreamSource(0, nullptr, 0, 0);
    return drawn;
}

TexturePtr GlDeviceTest::MakeTexture(std::uint32_t width, std::uint32_t height, Format format,
                                     const std::function<void(std::uint32_t, std::uint32_t, std::uint8_t*)>& fill) {
    TexturePtr texture = device_->CreateTexture(width, height, 1, Usage::None, format, Pool::Managed);
    if (!texture) return nullptr;
    const std::optional<LockedRect> locked = texture->LockRect(0);
    if (!locked) return nullptr;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Rows are `pitch` bytes apart, which may be more than width times the texel size.
        for (std::uint32_t x = 0; x < width; ++x) fill(x, y, locked->bits + y * locked->pitch + x * BytesPerPixel(format));
    }
    texture->UnlockRect(0);
    return texture;
}

TexturePtr GlDeviceTest::MakeArgbTexture(std::uint32_t width, std::uint32_t height,
                                         const std::vector<std::uint32_t>& colors) {
    return MakeTexture(width, height, Format::A8R8G8B8, [&](std::uint32_t x, std::uint32_t y, std::uint8_t* texel) {
        // `colors` must hold width * height entries; in a 2 x 2 texture, texel (1, 1) reads entry
        // 3.
        const std::uint32_t argb = colors[y * width + x];
        std::memcpy(texel, &argb, 4);  // little-endian ARGB is B, G, R, A in memory
    });
}

std::vector<std::uint8_t> GlDeviceTest::ReadBack() {
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(device_->ReadBackBuffer(rgba));
    return rgba;
}

Rgba GlDeviceTest::PixelAt(const std::vector<std::uint8_t>& rgba, int x, int y, int width) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    // A position past the end of the data yields -1 in each channel, a value no real byte has.
    if (at + 3 >= rgba.size()) return {-1, -1, -1, -1};
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance) {
    const bool close = std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
                       std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (close) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ") within " << tolerance;
}

Rgba FromArgb(std::uint32_t argb) {
    // 0xFF102030 becomes (16, 32, 48, 255). Alpha needs no mask, since the unsigned shift leaves
    // just the top byte.
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF),
            static_cast<int>(argb >> 24)};
}

}  // namespace gfx_test
