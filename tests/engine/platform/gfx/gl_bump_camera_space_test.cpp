// Bump-environment mapping onto camera-space texture coordinates through a texture matrix, under
// a perspective camera: the glass ball's combination. Stage 0's signed V16U16 texel, turned by the
// bump matrix, moves the coordinates stage 1 computes from the camera-space position of each
// pixel's point: u = x _11 + _41 + 00 du, v = y _22 + _42 + 11 dv (two counts, not projected).

#include "engine/platform/gfx/gl_device_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

using platform::math::Matrix4;

// The eye distance at which a 45-degree view shows 64 world units across: at the plane z = 0 one
// world unit is one pixel.
const float kEyeDistance = 32.0f / std::tan(0.7853982f / 2.0f);

class GfxBumpCameraSpacePixelTest : public GlDeviceTest {
protected:
    struct Setup {
        std::int16_t du = 0;
        float bumpAcross = 0.0f;  // BumpEnvMat00
        float shiftU = 0.0f;      // added to _41
        float worldX = 0.0f;      // the quad's translation
    };

    // A perspective camera on the z axis; stage 1 maps camera space 1:1 onto a 4 x 4 picture
    // whose texels name their position (red 80 x column, green 80 x row): u = x / 64 + 0.5,
    // v = -y / 64 + 0.5.
    bool DrawWith(const Setup& setup) {
        GfxDevice& device = Device();
        device.SetRenderState(RenderState::Lighting, false);
        device.SetTransform(TransformState::World, platform::math::Translation(setup.worldX, 0.0f, 0.0f));
        device.SetTransform(TransformState::View,
                            platform::math::LookAtLH({0, 0, -kEyeDistance}, {0, 0, 0}, {0, 1, 0}));
        device.SetTransform(TransformState::Projection,
                            platform::math::PerspectiveFovLH(0.7853982f, 1.0f, 1.0f, 3000.0f));
        device.SetTexture(0, MakeTexture(2, 2, Format::V16U16, [&](std::uint32_t, std::uint32_t, std::uint8_t* texel) {
            std::memcpy(texel, &setup.du, 2);
            std::memset(texel + 2, 0, 2);
        }));
        device.SetTextureStageState(0, StageState::ColorOp, TextureOp::BumpEnvMap);
        device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
        device.SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
        device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Disable);
        device.SetTextureStageState(0, StageState::BumpEnvMat00, setup.bumpAcross);
        std::vector<std::uint32_t> colours;
        for (std::uint32_t i = 0; i < 16; ++i) {
            colours.push_back(0xFF000000u | ((i % 4) * 80) << 16 | ((i / 4) * 80) << 8);
        }
        device.SetTexture(1, MakeArgbTexture(4, 4, colours));
        device.SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
        device.SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
        device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1, TexCoordGen::CameraSpacePosition});
        device.SetTextureStageState(1, StageState::TextureTransformFlags, TextureTransform::Count2);
        device.SetSamplerState(1, SamplerState::AddressU, TextureAddress::Clamp);
        device.SetSamplerState(1, SamplerState::AddressV, TextureAddress::Clamp);
        Matrix4 texture = Matrix4::Identity();
        texture.m[0][0] = 1.0f / 64.0f;
        texture.m[1][1] = -1.0f / 64.0f;
        texture.m[3][0] = 0.5f + setup.shiftU;
        texture.m[3][1] = 0.5f;
        device.SetTransform(TransformState::Texture1, texture);
        // Wider than the view, wherever the world puts it.
        const auto quad = Quad<XyzTex2Vertex>(-80.0f, 80.0f, 80.0f, -80.0f, [](float x, float y, float u, float v) {
            return XyzTex2Vertex{x, y, 0.0f, u, v, u, v};
        });
        return Draw(Fvf::Xyz | Fvf::Tex2, quad);
    }

    // Every 16 x 16 block shows the texel `shift` columns to its right, clamped to the edge.
    void ExpectColumnShift(int shift, const char* name) {
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const int u = std::clamp(column + shift, 0, 3);
                EXPECT_TRUE(Near(PixelAt(pixels, column * 16 + 8, row * 16 + 8), {u * 80, row * 80, 0, 255}, 0))
                    << name << " at block " << column << ", " << row;
            }
        }
    }
};

// The quad's own placement does not matter: coordinates come from where each pixel's point lies
// in camera space. The texture matrix's offset and the bump map's offset both move the picture.
TEST_F(GfxBumpCameraSpacePixelTest, CameraSpaceCoordinatesMovedByTheBumpMap) {
    struct Case {
        const char* name;
        Setup setup;
        int shift;
    };
    const Case cases[] = {
        {"camera space onto the picture", {}, 0},
        {"the quad moved in the world", {.worldX = 24.0f}, 0},
        {"the matrix's offset", {.shiftU = 0.25f}, 1},
        {"the bump map's offset", {.du = 32767, .bumpAcross = 0.25f}, 1},
        {"both, against each other", {.du = -32767, .bumpAcross = 0.5f, .shiftU = 0.25f}, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        ASSERT_TRUE(DrawWith(c.setup)) << c.name;
        ExpectColumnShift(c.shift, c.name);
    }
}

}  // namespace
}  // namespace gfx_test
