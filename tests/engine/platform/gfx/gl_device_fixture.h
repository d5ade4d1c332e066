#pragma once
// Pixel tests of the OpenGL device: one headless window and context per test suite (SDL's
// offscreen video driver on Mesa), a 64 x 64 back buffer, and every state back to its default
// (the device is reset) before each test. Helpers draw quads from vertex arrays and read pixels.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "os/window/window.h"
#include "platform/gfx/device.h"

namespace gfx_test {

using namespace platform::gfx;

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// Vertex layouts of the formats the scene code draws with.
struct RhwTexVertex {  // XyzRhw | Tex1
    float x, y, z, rhw, u, v;
};
struct RhwColorVertex {  // XyzRhw | Diffuse
    float x, y, z, rhw;
    std::uint32_t color;
};
struct RhwColorTexVertex {  // XyzRhw | Diffuse | Tex1
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
};
struct XyzTexVertex {  // Xyz | Tex1
    float x, y, z, u, v;
};
struct XyzColorTexVertex {  // Xyz | Diffuse | Tex1
    float x, y, z;
    std::uint32_t color;
    float u, v;
};
struct XyzTex2Vertex {  // Xyz | Tex2
    float x, y, z, u0, v0, u1, v1;
};
struct XyzNormalVertex {  // Xyz | Normal
    float x, y, z, nx, ny, nz;
};

// Corners of the box left..right, top..bottom in strip order: bottom-left, top-left,
// bottom-right, top-right (clockwise front faces). `make(x, y, u, v)` builds one vertex.
template <class Vertex, class Make>
std::array<Vertex, 4> Quad(float left, float top, float right, float bottom, Make make) {
    return {make(left, bottom, 0.0f, 1.0f), make(left, top, 0.0f, 0.0f), make(right, bottom, 1.0f, 1.0f),
            make(right, top, 1.0f, 0.0f)};
}

// A pre-transformed textured quad covering pixels left..right-1, top..bottom-1 exactly.
std::array<RhwTexVertex, 4> PixelQuad(int left, int top, int right, int bottom);

class GlDeviceTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSize = 64;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    GfxDevice& Device() { return *device_; }

    // Draws the vertices as one primitive run inside a scene.
    template <class Vertex>
    bool Draw(Fvf fvf, std::span<const Vertex> vertices, PrimitiveType type = PrimitiveType::TriangleStrip) {
        return DrawBytes(fvf, std::as_bytes(vertices), sizeof(Vertex), static_cast<std::uint32_t>(vertices.size()), type);
    }
    // Vertices already laid out as bytes, `stride` apart.
    bool Draw(Fvf fvf, std::span<const std::byte> bytes, std::uint32_t stride,
              PrimitiveType type = PrimitiveType::TriangleStrip) {
        return DrawBytes(fvf, bytes, stride, static_cast<std::uint32_t>(bytes.size() / stride), type);
    }
    template <class Vertex, std::size_t N>
    bool Draw(Fvf fvf, const std::array<Vertex, N>& vertices, PrimitiveType type = PrimitiveType::TriangleStrip) {
        return Draw(fvf, std::span<const Vertex>(vertices), type);
    }

    // A managed texture whose texels `fill(x, y, bytes)` writes.
    TexturePtr MakeTexture(std::uint32_t width, std::uint32_t height, Format format,
                           const std::function<void(std::uint32_t, std::uint32_t, std::uint8_t*)>& fill);
    // A texture of one ARGB colour per texel, `colors` row by row.
    TexturePtr MakeArgbTexture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& colors);

    std::vector<std::uint8_t> ReadBack();
    static Rgba PixelAt(const std::vector<std::uint8_t>& rgba, int x, int y, int width = kSize);
    Rgba Pixel(int x, int y) { return PixelAt(ReadBack(), x, y); }

private:
    bool DrawBytes(Fvf fvf, std::span<const std::byte> bytes, std::uint32_t stride, std::uint32_t count,
                   PrimitiveType type);

    static inline std::unique_ptr<os::window::Window> window_;
    static inline std::unique_ptr<GfxDevice> device_;
};

// Channel-by-channel comparison within `tolerance` steps of 255.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance);

// Red, green, blue of an ARGB colour, with its alpha.
Rgba FromArgb(std::uint32_t argb);

}  // namespace gfx_test
