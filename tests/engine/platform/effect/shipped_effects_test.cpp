// The effect programs the shared library ships (assets/effects): each builds on the device, offers
// the techniques and parameters its users set by name, and draws what its users expect.
//
// Tolerances: 3 steps of 255 where a gradient is sampled at computed coordinates (linear
// filtering and rounding; a coordinate off by half a pixel moves a 256-per-unit gradient by 2),
// 2 where a plain colour or an untouched picture is compared.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/effect/effect_pixel_fixture.h"

namespace effect_test {
namespace {

using platform::effect::ParameterDesc;
using platform::effect::ParameterType;

struct ParameterUse {
    const char* name;
    ParameterType type;
    std::uint32_t floats;  // 0 for a texture
};

struct TechniqueUse {
    const char* name;
    std::uint32_t passes;
};

struct ShippedCase {
    int number;
    std::vector<TechniqueUse> techniques;
    std::vector<ParameterUse> parameters;
};

const ShippedCase kShipped[] = {
    {63,
     {{"BumpmapDistortLow2", 1}},
     {{"SceneTex", ParameterType::Texture, 0},
      {"Bumpmap", ParameterType::Texture, 0},
      {"stenght", ParameterType::Float, 1},
      {"Offset", ParameterType::Float, 2},
      {"bump_scale", ParameterType::Float, 2}}},
    {75,
     {{"Main", 1}, {"MainFX", 1}},
     {{"Background", ParameterType::Texture, 0},
      {"Mask", ParameterType::Texture, 0},
      {"offset", ParameterType::Float, 2}}},
    {76,
     {{"Main", 1}, {"MainFX", 1}},
     {{"Background", ParameterType::Texture, 0},
      {"Mask", ParameterType::Texture, 0},
      {"multiplier", ParameterType::Float, 1}}},
    {77,
     {{"Main", 1}, {"MainFX", 1}},
     {{"Background", ParameterType::Texture, 0},
      {"Mask", ParameterType::Texture, 0},
      {"direction", ParameterType::Float, 2},
      {"direction_n", ParameterType::Float, 2},
      {"frequency", ParameterType::Float, 1},
      {"amplitude", ParameterType::Float, 1},
      {"time", ParameterType::Float, 1}}},
};

using EffectShipped = EffectPixelTest;

TEST_F(EffectShipped, EachBuildsAndOffersTheNamesItsUsersSet) {
    for (const ShippedCase& shipped : kShipped) {
        SCOPED_TRACE("effect " + std::to_string(shipped.number));
        const auto effect = ShippedEffect(shipped.number);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->Description().techniques.size(), shipped.techniques.size());
        for (const TechniqueUse& technique : shipped.techniques) {
            ASSERT_TRUE(effect->SetTechnique(technique.name)) << technique.name;
            EXPECT_EQ(effect->Begin(), technique.passes) << technique.name;
            effect->End();
        }
        for (const ParameterUse& use : shipped.parameters) {
            const ParameterDesc* parameter = effect->Description().FindParameter(use.name);
            ASSERT_NE(parameter, nullptr) << use.name;
            EXPECT_EQ(parameter->type, use.type) << use.name;
            EXPECT_EQ(parameter->FloatCount(), use.floats) << use.name;
        }
    }
}

// The waves program, computed here step by step as the effect does it, for the green of a vertical
// gradient (green 256 v) displaced along direction_n = (0, 1).
struct Waves {
    float amplitude = 0.04f;
    float frequency = 12.0f;
    float time = 0.3f;
    std::array<float, 2> direction{-1.0f, 0.0f};
    std::array<float, 2> normal{0.0f, 1.0f};

    void SetOn(Effect& effect) const {
        effect.SetFloat("amplitude", amplitude);
        effect.SetFloat("frequency", frequency);
        effect.SetFloat("time", time);
        effect.SetFloatArray("direction", direction);
        effect.SetFloatArray("direction_n", normal);
    }
    float GreenAt(float u, float v, float mask) const {
        const float phase = frequency * (u * direction[0] + v * direction[1]) + time;
        return 256.0f * (v + amplitude * mask * std::sin(phase) * normal[1]);
    }
};

TEST_F(EffectShipped, WavesDisplaceTheMaskedHalfAndLeaveTheRestEqualToThePicture) {
    const auto effect = ShippedEffect(77);
    ASSERT_NE(effect, nullptr);
    const TexturePtr picture = VerticalGradient();
    DrawPicture(picture);
    const std::vector<std::uint8_t> before = ReadBack();
    const Waves waves;
    waves.SetOn(*effect);
    effect->SetTexture("Background", picture);
    effect->SetTexture("Mask", LeftHalfMask());
    ASSERT_TRUE(effect->SetTechnique("Main"));
    DrawThrough(*effect);

    const std::vector<std::uint8_t> after = ReadBack();
    int moved = 0;
    for (int y = 8; y <= 56; y += 4) {
        for (int x = 2; x <= 26; ++x) {
            const Rgba pixel = PixelAt(after, x, y);
            const int expected = static_cast<int>(std::lround(waves.GreenAt(Centre(x), Centre(y), 1.0f)));
            ASSERT_NEAR(pixel.g, expected, 3) << "at " << x << ", " << y;
            if (std::abs(pixel.g - PixelAt(before, x, y).g) > 5) ++moved;
        }
        for (int x = 36; x < static_cast<int>(kSize); ++x) {
            ASSERT_TRUE(Near(PixelAt(after, x, y), PixelAt(before, x, y), 2)) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(moved, 50) << "the masked half should visibly ripple";
}

// "Main" draws only the masked part over the target (here cleared black); "MainFX" redraws the
// whole picture area from "Background", displaced where the mask allows.
TEST_F(EffectShipped, WavesTechniqueChoosesWhetherTheWholePictureIsRedrawn) {
    const auto effect = ShippedEffect(77);
    ASSERT_NE(effect, nullptr);
    const Waves waves;
    waves.SetOn(*effect);
    effect->SetTexture("Background", VerticalGradient());
    effect->SetTexture("Mask", LeftHalfMask());
    for (const char* technique : {"Main", "MainFX"}) {
        SCOPED_TRACE(technique);
        ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
        ASSERT_TRUE(effect->SetTechnique(technique));
        DrawThrough(*effect);
        const bool whole = std::string(technique) == "MainFX";
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int y = 8; y <= 56; y += 8) {
            const int masked = static_cast<int>(std::lround(waves.GreenAt(Centre(10), Centre(y), 1.0f)));
            EXPECT_NEAR(PixelAt(pixels, 10, y).g, masked, 3) << "at 10, " << y;
            const int unmasked = whole ? static_cast<int>(std::lround(256.0f * Centre(y))) : 0;
            EXPECT_NEAR(PixelAt(pixels, 50, y).g, unmasked, 3) << "at 50, " << y;
        }
    }
}

// Both techniques give the masked half (1 + multiplier) times the picture and leave the other
// half as the picture: "Main" adds the glow onto the picture already drawn, "MainFX" redraws it.
TEST_F(EffectShipped, LightBrightensWhereTheMaskIsWhite) {
    const auto effect = ShippedEffect(76);
    ASSERT_NE(effect, nullptr);
    const TexturePtr picture = Plain(0xFF402010u);
    effect->SetTexture("Background", picture);
    effect->SetTexture("Mask", LeftHalfMask());
    effect->SetFloat("multiplier", 1.0f);
    for (const char* technique : {"Main", "MainFX"}) {
        SCOPED_TRACE(technique);
        ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF000000u, 1.0f, 0));
        if (std::string(technique) == "Main") DrawPicture(picture);
        ASSERT_TRUE(effect->SetTechnique(technique));
        DrawThrough(*effect);
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int y = 4; y < static_cast<int>(kSize); y += 12) {
            EXPECT_TRUE(Near(PixelAt(pixels, 12, y), {0x80, 0x40, 0x20, 255}, 2)) << "at 12, " << y;
            EXPECT_TRUE(Near(PixelAt(pixels, 52, y), {0x40, 0x20, 0x10, 255}, 2)) << "at 52, " << y;
        }
    }
}

struct CopyCase {
    std::array<float, 2> offset;
    float (*red)(float u);  // red of the copy at u, from a gradient of red 256 u
};

// The copy is the scene shifted by "offset"; an offset grown by 1.0 mirrors it (mirrored
// addressing), which is how a biased background copy reads.
TEST_F(EffectShipped, BackgroundCopyShowsTheSceneShiftedByOffsetInTheMask) {
    const auto effect = ShippedEffect(75);
    ASSERT_NE(effect, nullptr);
    const TexturePtr picture = HorizontalGradient();
    effect->SetTexture("Background", picture);
    effect->SetTexture("Mask", LeftHalfMask());
    ASSERT_TRUE(effect->SetTechnique("Main"));
    const CopyCase cases[] = {
        {{0.25f, 0.0f}, [](float u) { return 256.0f * (u - 0.25f); }},
        {{1.25f, 0.0f}, [](float u) { return 256.0f * (1.25f - u); }},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE("offset " + std::to_string(c.offset[0]));
        DrawPicture(picture);
        const std::vector<std::uint8_t> before = ReadBack();
        effect->SetFloatArray("offset", c.offset);
        DrawThrough(*effect);
        const std::vector<std::uint8_t> pixels = ReadBack();
        for (int y = 2; y < static_cast<int>(kSize); y += 10) {
            for (int x = 20; x <= 28; ++x) {
                EXPECT_NEAR(PixelAt(pixels, x, y).r, std::lround(c.red(Centre(x))), 3) << "at " << x << ", " << y;
            }
            for (int x = 36; x < static_cast<int>(kSize); x += 3) {
                EXPECT_TRUE(Near(PixelAt(pixels, x, y), PixelAt(before, x, y), 2)) << "at " << x << ", " << y;
            }
        }
    }
}

// The shimmer must write every pixel of the quad whatever blending the layer left on, shifted by
// "stenght" times the bump map's displacement (red and green 1.0: a full shift right and down).
TEST_F(EffectShipped, HeatShimmerRedrawsEveryPixelShiftedByTheBumpMap) {
    const auto effect = ShippedEffect(63);
    ASSERT_NE(effect, nullptr);
    effect->SetTexture("SceneTex", HorizontalGradient());
    effect->SetTexture("Bumpmap", Plain(0xFFFFFF00u));
    effect->SetFloat("stenght", 0.1f);
    effect->SetFloatArray("Offset", std::array{0.3f, -0.3f});
    effect->SetFloatArray("bump_scale", std::array{1.0f, 1.0f});
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF00FF00u, 1.0f, 0));
    Device().SetRenderState(RenderState::AlphaBlendEnable, true);
    Device().SetRenderState(RenderState::SrcBlend, Blend::Zero);
    Device().SetRenderState(RenderState::DestBlend, Blend::One);
    DrawThrough(*effect);

    EXPECT_TRUE(Device().GetRenderState(RenderState::AlphaBlendEnable).AsBool()) << "End puts the layer's state back";
    const std::vector<std::uint8_t> pixels = ReadBack();
    for (int y = 0; y < static_cast<int>(kSize); y += 9) {
        for (int x = 0; x < static_cast<int>(kSize); ++x) {
            const Rgba pixel = PixelAt(pixels, x, y);
            ASSERT_LT(pixel.g, 8) << "at " << x << ", " << y << ": the clear colour shows through";
            if (x <= 54) {
                ASSERT_NEAR(pixel.r, std::lround(256.0f * (Centre(x) + 0.1f)), 3) << "at " << x << ", " << y;
            }
        }
    }
}

}  // namespace
}  // namespace effect_test
