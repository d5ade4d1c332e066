// Effects drawing through the OpenGL device: a pass with its own vertex program puts a masked
// picture on the target, values reach the program only when they change, and compiler messages
// point at the effect file's lines.
//
// Tolerances: 2 steps of 255 for plain colours (linear filtering of a constant texture is exact up
// to rounding).

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/platform/effect/effect_pixel_fixture.h"

namespace effect_test {
namespace {

constexpr const char* kMaskedPicture = R"(lumoraplay-effect 1
texture Picture
texture Mask
float3 tint = 1 1 1
sampler PictureSampler {
    Texture = Picture
}
sampler MaskSampler {
    Texture = Mask
}
vertex Place <<<
out vec2 uv;
void main() {
    gl_Position = lp_ToTarget(lp_Projection * (lp_WorldView * lp_Position));
    uv = lp_TexCoord0;
}
>>>
fragment Shade <<<
in vec2 uv;
void main() {
    lp_FragColor = vec4(texture(PictureSampler, uv).rgb * tint, texture(MaskSampler, uv).a);
}
>>>
technique Main {
    pass P0 {
        AlphaBlendEnable = true
        SrcBlend = SrcAlpha
        DestBlend = InvSrcAlpha
        VertexProgram = Place
        FragmentProgram = Shade
    }
}
)";

using EffectPixel = EffectPixelTest;

TEST_F(EffectPixel, OnePassThroughAMaskChangesOnlyTheMaskedHalf) {
    const auto effect = MakeEffect(kMaskedPicture);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(Device().Clear(ClearFlags::Target, 0xFF0000FFu, 1.0f, 0));
    effect->SetTexture("Picture", Plain(0xFFFF0000u));
    effect->SetTexture("Mask", LeftHalfMask());
    DrawThrough(*effect);

    const std::vector<std::uint8_t> pixels = ReadBack();
    for (int y = 0; y < static_cast<int>(kSize); y += 7) {
        for (int x = 0; x < static_cast<int>(kSize); ++x) {
            if (x >= 30 && x <= 33) continue;  // the mask's edge, filtered
            const Rgba expected = x < 30 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
            ASSERT_TRUE(Near(PixelAt(pixels, x, y), expected, 2)) << "at " << x << ", " << y;
        }
    }
}

// Drawing again with nothing changed sends the program nothing; a value set to what it already
// holds sends nothing either; a new value sends exactly that one uniform.
TEST_F(EffectPixel, OnlyChangedValuesReachTheDevice) {
    const auto effect = MakeEffect(kMaskedPicture);
    ASSERT_NE(effect, nullptr);
    effect->SetTexture("Picture", Plain(0xFFFF0000u));
    const auto drawOnce = [&] { DrawThrough(*effect); };
    drawOnce();
    const std::uint64_t first = Device().Stats().uniformUploads;
    drawOnce();
    EXPECT_EQ(Device().Stats().uniformUploads, first);
    effect->SetFloatArray("tint", std::array{1.0f, 1.0f, 1.0f});
    drawOnce();
    EXPECT_EQ(Device().Stats().uniformUploads, first);
    effect->SetFloatArray("tint", std::array{0.5f, 1.0f, 1.0f});
    drawOnce();
    EXPECT_EQ(Device().Stats().uniformUploads, first + 1);
    EXPECT_TRUE(Near(Pixel(10, 10), {128, 0, 0, 255}, 2));
}

TEST_F(EffectPixel, CompilerMessagesNameTheProgramAndTheEffectFilesLine) {
    const std::string text =
        "lumoraplay-effect 1\n"
        "float gain\n"
        "fragment Broken <<<\n"
        "void main() {\n"
        "    lp_FragColor = vec4(gain);\n"
        "    lp_FragColor = undeclared;\n"  // line 6
        "}\n"
        ">>>\n"
        "technique Main {\npass P0 {\nFragmentProgram = Broken\n}\n}\n";
    std::string error;
    const auto effect = platform::effect::CreateEffect(
        Device(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    EXPECT_EQ(effect, nullptr);
    EXPECT_NE(error.find("technique 'Main', pass 'P0'"), std::string::npos) << error;
    EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;
    EXPECT_NE(error.find(":6("), std::string::npos) << error;
}

}  // namespace
}  // namespace effect_test
