// Sampler addressing and mip levels, and texture coordinates generated from the camera-space
// position through a texture matrix.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <cstring>

#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

using platform::math::LookAtLH;
using platform::math::Matrix4;
using platform::math::OrthoOffCenterLH;

class GfxSamplingTest : public GlDeviceTest {
protected:
    // A full-target pre-transformed quad whose u runs from 0 to `uRange`.
    bool DrawStretchedQuad(float uRange) {
        const auto quad = Quad<RhwTexVertex>(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, [&](float x, float y, float u, float v) {
            return RhwTexVertex{x, y, 0.0f, 1.0f, u * uRange, v};
        });
        return Draw(Fvf::XyzRhw | Fvf::Tex1, quad);
    }
};

// Exact: point sampling. A two-texel black | white texture repeated over u 0..2.
TEST_F(GfxSamplingTest, AddressModesRepeatMirrorOrClamp) {
    struct Case {
        TextureAddress address;
        int expected[4];  // red of the four quarters, left to right
    };
    const Case cases[] = {
        {TextureAddress::Wrap, {0, 255, 0, 255}},
        {TextureAddress::Mirror, {0, 255, 255, 0}},
        {TextureAddress::Clamp, {0, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetTexture(0, MakeArgbTexture(2, 1, {0xFF000000u, 0xFFFFFFFFu}));
        Device().SetSamplerState(0, SamplerState::AddressU, c.address);
        ASSERT_TRUE(DrawStretchedQuad(2.0f));
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int quarter = 0; quarter < 4; ++quarter) {
            EXPECT_EQ(PixelAt(pixels, quarter * 16 + 8, 10).r, c.expected[quarter])
                << "address " << static_cast<int>(c.address) << ", quarter " << quarter;
        }
    }
}

// A 16 x 16 texture whose levels are red, green, blue, ... drawn at half size reads level 1
// when mip filtering is on, level 0 when it is off.
TEST_F(GfxSamplingTest, MipFilterChoosesTheLevelForTheSize) {
    const std::uint32_t levelColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFFFFFF00u};
    TexturePtr texture = Device().CreateTexture(16, 16, 0, Usage::None, Format::A8R8G8B8, Pool::Managed);
    ASSERT_EQ(texture->LevelCount(), 5u);
    for (std::uint32_t level = 0; level < 5; ++level) {
        const std::optional<LockedRect> locked = texture->LockRect(level);
        const std::uint32_t side = 16u >> level;
        for (std::uint32_t i = 0; i < side * side; ++i) std::memcpy(locked->bits + i * 4, &levelColours[level], 4);
        texture->UnlockRect(level);
    }
    struct Case {
        TextureFilter mip;
        Rgba expected;
    };
    for (const Case& c : {Case{TextureFilter::None, {255, 0, 0, 255}}, Case{TextureFilter::Point, {0, 255, 0, 255}}}) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetTexture(0, texture);
        Device().SetSamplerState(0, SamplerState::MipFilter, c.mip);
        ASSERT_TRUE(Draw(Fvf::XyzRhw | Fvf::Tex1, PixelQuad(0, 0, 8, 8)));
        EXPECT_TRUE(Near(Pixel(3, 3), c.expected, 0)) << "mip filter " << static_cast<int>(c.mip);
    }
}

// Vertices without coordinates: each stage coordinate is the camera-space position through the
// stage's texture matrix, u = x / 64 and v = y / 64, directly or by projection.
TEST_F(GfxSamplingTest, CameraSpacePositionThroughTextureMatrix) {
    Matrix4 direct = Matrix4::Identity();
    direct.m[0][0] = 1.0f / 64;
    direct.m[1][1] = 1.0f / 64;
    Matrix4 projected = Matrix4::Identity();
    projected.m[0][0] = 1.0f / 32;
    projected.m[1][1] = 1.0f / 32;
    projected.m[2][2] = 0.0f;
    projected.m[3][2] = 2.0f;  // third component 2: (x / 32) / 2 = x / 64
    struct Case {
        const char* name;
        TextureTransform flags;
        Matrix4 matrix;
    };
    const Case cases[] = {
        {"count 2", TextureTransform::Count2, direct},
        {"count 3, projected", TextureTransform::Count3 | TextureTransform::Projected, projected},
    };
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 0; i < 16; ++i) colours.push_back(0xFF000000u | ((i % 4) * 80) << 16 | ((i / 4) * 80) << 8);
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetRenderState(RenderState::Lighting, false);
        Device().SetTransform(TransformState::View, LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        Device().SetTransform(TransformState::Projection, OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
        Device().SetTransform(TransformState::Texture0, c.matrix);
        Device().SetTextureStageState(0, StageState::TexCoordIndex, TexCoordSource{0, TexCoordGen::CameraSpacePosition});
        Device().SetTextureStageState(0, StageState::TextureTransformFlags, c.flags);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        Device().SetTexture(0, MakeArgbTexture(4, 4, colours));
        struct Position {
            float x, y, z;
        };
        const Position quad[] = {{-0.5f, 63.5f, 0}, {-0.5f, -0.5f, 0}, {63.5f, 63.5f, 0}, {63.5f, -0.5f, 0}};
        ASSERT_TRUE(Draw(Fvf::Xyz, std::span<const Position>(quad)));
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_TRUE(Near(PixelAt(pixels, column * 16 + 8, row * 16 + 8), {column * 80, row * 80, 0, 255}, 0))
                    << c.name << " at block " << column << ", " << row;
            }
        }
    }
}

}  // namespace
}  // namespace gfx_test
