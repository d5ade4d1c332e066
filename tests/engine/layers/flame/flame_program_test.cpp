// The flame's program pair on the OpenGL device: the flame band is sampled at the quad's own
// coordinate moved by the three noise copies, each read as 2 x noise - 1 and weighted, times a
// strength of (1 - v) x 0.5 + 0.2 that is largest at the flame's top edge.

#include "engine/platform/gfx/gl_device_fixture.h"

#include <algorithm>
#include <cmath>

#include "layers/flame/flame_program.h"
#include "platform/math/matrix4.h"

namespace gfx_test {
namespace {

class FlameProgramPixelTest : public GlDeviceTest {
protected:
    // The flame band is a 64 x 64 picture whose texels name their place (red 4 x column, green
    // 4 x row), read clamped and unfiltered; the noise is one value everywhere. The quad covers
    // the target with coordinates 0..1, so pixel (i, j) sits at ((i + 0.5) / 64, (j + 0.5) / 64).
    std::vector<std::uint8_t> DrawFlame(std::uint8_t noise) {
        std::string error;
        ProgramPtr program = Device().CreateProgram(flame_program::VertexSource(), flame_program::FragmentSource(), error);
        EXPECT_NE(program, nullptr) << error;
        if (!program) return {};
        flame_program::SetFixedConstants(*program);
        flame_program::SetPhase(*program, 0.0f);
        flame_program::SetPictureToClip(*program, platform::math::OrthoOffCenterLH(0, kSize, kSize, 0, -1, 1));
        Device().SetTexture(0, MakeTexture(64, 64, Format::A8R8G8B8, [](std::uint32_t x, std::uint32_t y, std::uint8_t* texel) {
            texel[0] = 0;
            texel[1] = static_cast<std::uint8_t>(4 * y);
            texel[2] = static_cast<std::uint8_t>(4 * x);
            texel[3] = 255;
        }));
        Device().SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
        Device().SetSamplerState(0, SamplerState::AddressV, TextureAddress::Clamp);
        Device().SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
        Device().SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
        const TexturePtr flat = MakeTexture(2, 2, Format::A8R8G8B8, [&](std::uint32_t, std::uint32_t, std::uint8_t* texel) {
            texel[0] = texel[1] = texel[2] = noise;
            texel[3] = 255;
        });
        for (std::uint32_t stage = 1; stage < 4; ++stage) Device().SetTexture(stage, flat);
        Device().SetProgram(program);
        const auto quad = Quad<XyzTexVertex>(-0.5f, -0.5f, kSize - 0.5f, kSize - 0.5f, [](float x, float y, float u, float v) {
            return XyzTexVertex{x, y, 0.0f, u, v};
        });
        EXPECT_TRUE(Draw(Fvf::Xyz | Fvf::Tex1, quad));
        Device().SetProgram(nullptr);
        return ReadBack();
    }
};

// Noise of 128 reads as (almost) no offset; noise of 255 as the full weights (0.3 across, 0.6
// down) times the strength, clamped at the band's edges.
TEST_F(FlameProgramPixelTest, NoiseMovesTheBandMostAtTheTop) {
    for (const std::uint8_t noise : {std::uint8_t{128}, std::uint8_t{255}}) {
        SCOPED_TRACE(static_cast<int>(noise));
        const std::vector<std::uint8_t> pixels = DrawFlame(noise);
        if (pixels.empty()) return;
        const float pull = noise == 255 ? 1.0f : 0.0f;
        for (const int j : {0, 20, 40, 63}) {
            for (const int i : {0, 17, 50}) {
                const float u = (i + 0.5f) / 64.0f, v = (j + 0.5f) / 64.0f;
                const float strength = (1.0f - v) * 0.5f + 0.2f;
                const int column = std::min(static_cast<int>(64.0f * (u + pull * 0.3f * strength)), 63);
                const int row = std::min(static_cast<int>(64.0f * (v + pull * 0.6f * strength)), 63);
                EXPECT_TRUE(Near(PixelAt(pixels, i, j), {4 * column, 4 * row, 0, 255}, 4)) << "pixel " << i << ", " << j;
            }
        }
    }
}

}  // namespace
}  // namespace gfx_test
