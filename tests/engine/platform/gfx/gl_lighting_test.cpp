// One directional light with a material on a flat quad facing the eye.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <cmath>

#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

using platform::math::Vector3;

class GfxLightingTest : public GlDeviceTest {
protected:
    // Picture camera; a full-target quad at depth `z` whose normal faces the eye (-z).
    bool DrawLitQuad(float z) {
        Device().SetTransform(TransformState::View, platform::math::LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
        Device().SetTransform(TransformState::Projection,
                              platform::math::OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
        const auto quad = Quad<XyzNormalVertex>(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, [&](float x, float y, float, float) {
            return XyzNormalVertex{x, y, z, 0.0f, 0.0f, -1.0f};
        });
        return Draw(Fvf::Xyz | Fvf::Normal, quad);
    }

    static Light WhiteLight(Vector3 direction) {
        Light light;
        light.diffuse = {1, 1, 1, 1};
        light.direction = direction;
        return light;
    }
};

// Tolerance 1: one rounding of the lit colour. Global ambient 0.25, material ambient 1,
// material diffuse (0.5, 0.25, 1).
TEST_F(GfxLightingTest, DiffuseFollowsTheAngleToTheLight) {
    const float s60 = std::sin(1.0471976f);
    struct Case {
        const char* name;
        Vector3 direction;
        bool enabled;
        Rgba expected;
    };
    const Case cases[] = {
        {"head-on", {0, 0, 1}, true, {191, 128, 255, 255}},          // 0.25 + (0.5, 0.25, 1)
        {"60 degrees", {s60, 0, 0.5f}, true, {128, 96, 191, 255}},   // 0.25 + half of it
        {"from behind", {0, 0, -1}, true, {64, 64, 64, 255}},        // ambient only
        {"light off", {0, 0, 1}, false, {64, 64, 64, 255}},
    };
    Material material;
    material.diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    material.ambient = {1, 1, 1, 1};
    for (const Case& c : cases) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetRenderState(RenderState::Ambient, 0x00404040u);
        Device().SetMaterial(material);
        Device().SetLight(0, WhiteLight(c.direction));
        Device().LightEnable(0, c.enabled);
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        ASSERT_TRUE(DrawLitQuad(0.0f)) << c.name;
        EXPECT_TRUE(Near(Pixel(32, 32), c.expected, 1)) << c.name;
    }
}

// The water's glint: specular added after the stages, from the half vector between the light and
// the eye. The quad lies far from the eye, so every vertex sees the eye almost along its normal:
// (N.H)^10 stays above 0.98 and the glint is 0.5 within 3 steps.
TEST_F(GfxLightingTest, SpecularIsAddedWhenEnabled) {
    Material material;
    material.specular = {1, 1, 1, 1};
    material.power = 10.0f;
    Light light = WhiteLight({0, 0, 1});
    light.diffuse = {0, 0, 0, 0};
    light.specular = {0.5f, 0.5f, 0.5f, 0.0f};
    for (const bool specular : {false, true}) {
        ASSERT_TRUE(Device().Reset(kSize, kSize));
        Device().SetMaterial(material);
        Device().SetLight(0, light);
        Device().LightEnable(0, true);
        Device().SetRenderState(RenderState::SpecularEnable, specular);
        Device().SetTextureStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
        Device().SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        ASSERT_TRUE(DrawLitQuad(1000.0f));
        const int expected = specular ? 127 : 0;
        EXPECT_TRUE(Near(Pixel(32, 32), {expected, expected, expected, 255}, 3)) << "specular " << specular;
    }
}

}  // namespace
}  // namespace gfx_test
