// Quads in every vertex format the layers use land on the right pixels with the right texels.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <cstring>

#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

using platform::math::LookAtLH;
using platform::math::Matrix4;
using platform::math::OrthoOffCenterLH;

class GfxVertexFormatTest : public GlDeviceTest {
protected:
    // 16 x 16 texels, each colour naming its position: red = 16 x column, green = 16 x row.
    TexturePtr PositionTexture() {
        std::vector<std::uint32_t> colors;
        for (std::uint32_t y = 0; y < 16; ++y) {
            for (std::uint32_t x = 0; x < 16; ++x) colors.push_back(0xFF000000u | (x * 16) << 16 | (y * 16) << 8 | 0x40);
        }
        return MakeArgbTexture(16, 16, colors);
    }

    void UsePictureCamera() {
        // One unit is one target pixel, origin at the top-left, y downwards.
        Device().SetTransform(TransformState::View, LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        Device().SetTransform(TransformState::Projection, OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
        Device().SetRenderState(RenderState::Lighting, false);
    }

    // Every pixel of 8..23 x 8..23 shows texel (x - 8, y - 8); the ring around stays clear.
    void ExpectPositionTexelsAt8() {
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int y = 7; y <= 24; ++y) {
            for (int x = 7; x <= 24; ++x) {
                const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
                const Rgba expected = inside ? Rgba{(x - 8) * 16, (y - 8) * 16, 0x40, 255} : Rgba{0, 0, 0, 255};
                ASSERT_TRUE(Near(PixelAt(pixels, x, y), expected, 0)) << "at " << x << ", " << y;
            }
        }
    }
};

// Exact: point sampling at texel centres, no blending, so every value is an unmodified texel.
TEST_F(GfxVertexFormatTest, PretransformedQuadCoversPixelsExactly) {
    Device().SetTexture(0, PositionTexture());
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(8, 8, 24, 24)));
    ExpectPositionTexelsAt8();
}

TEST_F(GfxVertexFormatTest, TransformedQuadThroughOrthoCameraCoversPixelsExactly) {
    UsePictureCamera();
    // World: a 16 x 16 unit quad placed at (7.5, 7.5), pixel centres being whole numbers.
    Device().SetTransform(TransformState::World, platform::math::Translation(7.5f, 7.5f, 0.0f));
    Device().SetTexture(0, PositionTexture());
    const auto quad = Quad<XyzTexVertex>(0, 0, 16, 16, [](float x, float y, float u, float v) {
        return XyzTexVertex{x, y, 0.0f, u, v};
    });
    ASSERT_TRUE(Draw(Fvf::Xyz | Fvf::Tex1, quad));
    ExpectPositionTexelsAt8();
}

// A 3 x 5 picture stretched over 30 x 50 pixels: coordinates 0..1 span all of it, each texel
// filling a 10 x 10 block (no rounding of the size to a power of two).
TEST_F(GfxVertexFormatTest, CoordinatesSpanPicturesOfAnySize) {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t i = 0; i < 15; ++i) colors.push_back(0xFF000000u | (i * 17) << 16 | 0x80);
    Device().SetTexture(0, MakeArgbTexture(3, 5, colors));
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 30, 50)));
    const std::vector<std::uint8_t> pixels = ReadBack();
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 3; ++column) {
            const Rgba expected{(row * 3 + column) * 17, 0, 0x80, 255};
            EXPECT_TRUE(Near(PixelAt(pixels, column * 10 + 1, row * 10 + 1), expected, 0));
            EXPECT_TRUE(Near(PixelAt(pixels, column * 10 + 8, row * 10 + 8), expected, 0));
        }
    }
}

// Bars and fade quads: colour only, taken from the vertices by the Diffuse arguments.
TEST_F(GfxVertexFormatTest, PretransformedColouredQuad) {
    Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    const auto quad = Quad<RhwColorVertex>(3.5f, 3.5f, 9.5f, 9.5f, [](float x, float y, float, float) {
        return RhwColorVertex{x, y, 0.0f, 1.0f, 0xFF3366CCu};
    });
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse, quad));
    EXPECT_TRUE(Near(Pixel(4, 4), FromArgb(0xFF3366CCu), 0));
    EXPECT_TRUE(Near(Pixel(9, 9), FromArgb(0xFF3366CCu), 0));
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 0, 0, 255}, 0));
}

// Glyphs and overlays: texture x vertex colour. Tolerance 1: the product is rounded once.
TEST_F(GfxVertexFormatTest, PretransformedColouredTexturedQuadModulates) {
    Device().SetTexture(0, MakeArgbTexture(1, 1, {0xFF80FF40u}));
    const auto quad = Quad<RhwColorTexVertex>(-0.5f, -0.5f, 15.5f, 15.5f, [](float x, float y, float u, float v) {
        return RhwColorTexVertex{x, y, 0.0f, 1.0f, 0xFFFF8080u, u, v};
    });
    ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1, quad));
    EXPECT_TRUE(Near(Pixel(7, 7), {128, 128, 32, 255}, 1));
}

// Sprites: position, colour and coordinates through the picture camera, as an indexed list.
TEST_F(GfxVertexFormatTest, IndexedSpriteListThroughCamera) {
    UsePictureCamera();
    Device().SetTexture(0, MakeArgbTexture(1, 1, {0xFFFFFFFFu}));
    const XyzColorTexVertex vertices[] = {
        {9.5f, 19.5f, 0, 0xFF00FF00u, 0, 1}, {9.5f, 9.5f, 0, 0xFF00FF00u, 0, 0},
        {19.5f, 19.5f, 0, 0xFF00FF00u, 1, 1}, {19.5f, 9.5f, 0, 0xFF00FF00u, 1, 0},
        {29.5f, 39.5f, 0, 0xFFFF0000u, 0, 1}, {29.5f, 29.5f, 0, 0xFFFF0000u, 0, 0},
        {39.5f, 39.5f, 0, 0xFFFF0000u, 1, 1}, {39.5f, 29.5f, 0, 0xFFFF0000u, 1, 0},
    };
    const std::uint16_t indices[] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    VertexBufferPtr vertexBuffer = Device().CreateVertexBuffer(sizeof vertices, Usage::WriteOnly,
                                                               Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1, Pool::Managed);
    IndexBufferPtr indexBuffer = Device().CreateIndexBuffer(sizeof indices, Usage::WriteOnly, Pool::Managed);
    std::memcpy(vertexBuffer->Lock(0, 0).data(), vertices, sizeof vertices);
    vertexBuffer->Unlock();
    std::memcpy(indexBuffer->Lock(0, 0).data(), indices, sizeof indices);
    indexBuffer->Unlock();
    Device().SetFVF(Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1);
    Device().SetStreamSource(0, vertexBuffer, 0, sizeof(XyzColorTexVertex));
    Device().SetIndices(indexBuffer);
    ASSERT_TRUE(Device().BeginScene());
    ASSERT_TRUE(Device().DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, 8, 0, 4));
    Device().EndScene();
    EXPECT_TRUE(Near(Pixel(10, 10), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(19, 19), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(35, 35), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 0, 255}, 0));
}

// The quad from (8, 8) to (40, 40) in any format, written element by element at the offsets the
// layout gives: positions on pixel boundaries (target pixels, or picture units through the
// camera), normals facing the eye, white vertex colours, coordinates 0..1 in every set.
std::vector<std::byte> QuadInFormat(Fvf fvf) {
    const VertexLayout layout = *DescribeFvf(fvf);
    std::vector<std::byte> bytes(layout.size * 4);
    const float corners[4][4] = {{7.5f, 39.5f, 0, 1}, {7.5f, 7.5f, 0, 0}, {39.5f, 39.5f, 1, 1}, {39.5f, 7.5f, 1, 0}};
    const auto put = [&](std::size_t vertex, int offset, const void* value, std::size_t size) {
        if (offset >= 0) std::memcpy(bytes.data() + vertex * layout.size + offset, value, size);
    };
    for (std::size_t v = 0; v < 4; ++v) {
        const float position[4] = {corners[v][0], corners[v][1], 0.0f, 1.0f};
        const float normal[3] = {0.0f, 0.0f, -1.0f};
        const std::uint32_t white = 0xFFFFFFFFu;
        put(v, layout.position, position, layout.pretransformed ? 16 : 12);
        put(v, layout.normal, normal, sizeof normal);
        put(v, layout.diffuse, &white, 4);
        for (std::uint32_t set = 0; set < layout.texCoordCount; ++set) put(v, layout.texCoord[set], &corners[v][2], 8);
    }
    return bytes;
}

// Exact: point-sampled texels on white vertex colours.
TEST_F(GfxVertexFormatTest, EveryLayerVertexFormatDrawsItsQuad) {
    const Fvf formats[] = {
        Fvf::Xyz | Fvf::Tex1,                                  // picture, flame, effect quads
        Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1,                   // sprites
        Fvf::Xyz | Fvf::Tex2,                                  // lake surface, glass ball
        Fvf::Xyz | Fvf::Normal | Fvf::Tex1,                    // meshes
        Fvf::Xyz | Fvf::Normal | Fvf::Tex2,                    // wobble quad
        Fvf::Xyz | Fvf::Normal | Fvf::Diffuse | Fvf::Tex1,     // water grid
        Fvf::Xyz | Fvf::Diffuse,                               // tint and band quads
        Fvf::XyzRhw | Fvf::Diffuse,                            // bars, fade quad
        Fvf::XyzRhw | Fvf::Diffuse | Fvf::Tex1,                // glyphs, overlays
        Fvf::XyzRhw | Fvf::Tex1,
    };
    const std::uint32_t quadrants[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (const Fvf fvf : formats) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
        UsePictureCamera();
        const bool textured = DescribeFvf(fvf)->texCoordCount > 0;
        if (textured) Device().SetTexture(0, MakeArgbTexture(2, 2, {quadrants[0], quadrants[1], quadrants[2], quadrants[3]}));
        const std::vector<std::byte> quad = QuadInFormat(fvf);
        ASSERT_TRUE(Draw(fvf, std::span<const std::byte>(quad), DescribeFvf(fvf)->size));
        const std::vector<std::uint8_t> pixels = ReadBack();
        const int centres[4][2] = {{16, 16}, {32, 16}, {16, 32}, {32, 32}};
        for (int q = 0; q < 4; ++q) {
            const Rgba expected = textured ? FromArgb(quadrants[q]) : Rgba{255, 255, 255, 255};
            EXPECT_TRUE(Near(PixelAt(pixels, centres[q][0], centres[q][1]), expected, 0))
                << "format 0x" << std::hex << static_cast<std::uint32_t>(fvf) << ", quadrant " << q;
        }
        EXPECT_TRUE(Near(PixelAt(pixels, 7, 7), {0, 0, 0, 255}, 0)) << std::hex << static_cast<std::uint32_t>(fvf);
        EXPECT_TRUE(Near(PixelAt(pixels, 40, 40), {0, 0, 0, 255}, 0)) << std::hex << static_cast<std::uint32_t>(fvf);
    }
}

}  // namespace
}  // namespace gfx_test
