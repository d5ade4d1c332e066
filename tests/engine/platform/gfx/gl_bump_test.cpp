// Bump-environment mapping: stage 0's signed texel, turned by stage 0's bump matrix, displaces
// the coordinates at which stage 1 samples: u' = u + 00 du + 10 dv, v' = v + 01 du + 11 dv.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <algorithm>

#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

class GfxBumpEnvMapTest : public GlDeviceTest {
protected:
    // The lake's set-up: picture camera, stage 0 bump map on coordinate set 0, stage 1 the picture
    // on set 1, a 4 x 4 picture whose texels name their position (red 80 x column, green 80 x row)
    // stretched over the target.
    void SetUpStages(const TexturePtr& bumpMap, const float matrix[4]) {
        Device().SetRenderState(RenderState::Lighting, false);
        Device().SetTransform(TransformState::View, platform::math::LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        Device().SetTransform(TransformState::Projection,
                              platform::math::OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
        Device().SetTexture(0, bumpMap);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
        Device().SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
        Device().SetTextureStageState(0, StageState::BumpEnvMat00, matrix[0]);
        Device().SetTextureStageState(0, StageState::BumpEnvMat01, matrix[1]);
        Device().SetTextureStageState(0, StageState::BumpEnvMat10, matrix[2]);
        Device().SetTextureStageState(0, StageState::BumpEnvMat11, matrix[3]);
        std::vector<std::uint32_t> colours;
        for (std::uint32_t i = 0; i < 16; ++i) colours.push_back(0xFF000000u | ((i % 4) * 80) << 16 | ((i / 4) * 80) << 8);
        Device().SetTexture(1, MakeArgbTexture(4, 4, colours));
        Device().SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
        Device().SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
        Device().SetTextureStageState(1, StageState::TexCoordIndex, 1);
        Device().SetSamplerState(1, SamplerState::AddressU, TextureAddress::Clamp);
        Device().SetSamplerState(1, SamplerState::AddressV, TextureAddress::Clamp);
    }

    bool DrawSurface() {
        const auto quad = Quad<XyzTex2Vertex>(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, [](float x, float y, float u, float v) {
            return XyzTex2Vertex{x, y, 0.0f, u, v, u, v};
        });
        return Draw(Fvf::Xyz | Fvf::Tex2, quad);
    }

    // Every 16 x 16 block shows the picture texel shifted by (shiftU, shiftV), clamped to the edge.
    void ExpectShift(int shiftU, int shiftV, const char* name) {
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const int u = std::clamp(column + shiftU, 0, 3);
                const int v = std::clamp(row + shiftV, 0, 3);
                EXPECT_TRUE(Near(PixelAt(pixels, column * 16 + 8, row * 16 + 8), {u * 80, v * 80, 0, 255}, 0))
                    << name << " at block " << column << ", " << row;
            }
        }
    }

    TexturePtr UniformBumpMap(std::int8_t du, std::int8_t dv) {
        return MakeTexture(2, 2, Format::V8U8, [&](std::uint32_t, std::uint32_t, std::uint8_t* texel) {
            texel[0] = static_cast<std::uint8_t>(du);
            texel[1] = static_cast<std::uint8_t>(dv);
        });
    }
};

// Exact: a quarter of the picture is one texel, and samples land on texel centres.
TEST_F(GfxBumpEnvMapTest, MatrixTurnsTheDisplacement) {
    struct Case {
        const char* name;
        std::int8_t du, dv;
        float matrix[4];  // 00, 01, 10, 11
        int shiftU, shiftV;
    };
    const Case cases[] = {
        {"00 moves u by du", 127, 0, {0.25f, 0, 0, 0}, 1, 0},
        {"10 moves u by dv", 0, 127, {0, 0, 0.25f, 0}, 1, 0},
        {"01 moves v by du", 127, 0, {0, 0.25f, 0, 0}, 0, 1},
        {"11 moves v by dv", 0, 127, {0, 0, 0, 0.25f}, 0, 1},
        {"negative displacement", -127, -127, {0.25f, 0, 0, 0.5f}, -1, -2},
        {"zero matrix", 127, 127, {0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        SetUpStages(UniformBumpMap(c.du, c.dv), c.matrix);
        ASSERT_TRUE(DrawSurface()) << c.name;
        ExpectShift(c.shiftU, c.shiftV, c.name);
    }
}

// The displacement follows the bump map texel by texel: the left half pushes right.
TEST_F(GfxBumpEnvMapTest, DisplacementVariesAcrossTheMap) {
    TexturePtr bumpMap = MakeTexture(2, 1, Format::V8U8, [](std::uint32_t x, std::uint32_t, std::uint8_t* texel) {
        texel[0] = x == 0 ? 127 : 0;
        texel[1] = 0;
    });
    const float matrix[4] = {0.25f, 0, 0, 0};
    SetUpStages(bumpMap, matrix);
    ASSERT_TRUE(DrawSurface());
    const std::vector<std::uint8_t> pixels = ReadBack();
    EXPECT_EQ(PixelAt(pixels, 8, 8).r, 80);     // block 0 shows texel 1
    EXPECT_EQ(PixelAt(pixels, 24, 8).r, 160);   // block 1 shows texel 2
    EXPECT_EQ(PixelAt(pixels, 40, 8).r, 160);   // right half: no displacement
    EXPECT_EQ(PixelAt(pixels, 56, 8).r, 240);
}

// A document without its bump map: the mirror image is drawn undisplaced.
TEST_F(GfxBumpEnvMapTest, MissingBumpMapDisplacesNothing) {
    const float matrix[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    SetUpStages(nullptr, matrix);
    ASSERT_TRUE(DrawSurface());
    ExpectShift(0, 0, "no bump map");
}

}  // namespace
}  // namespace gfx_test
