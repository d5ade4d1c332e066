/*
 * Loads effects from text or from the source tree, builds small textures, and draws a quad over
 * the whole target so that tests can read the pixels back. Both draw helpers set the same camera
 * and use the same quad, so an effect's output can be compared pixel by pixel with the plain
 * picture. A test picks the technique and sets parameters before DrawThrough, which starts the
 * effect itself.
 */
#include "engine/platform/effect/effect_pixel_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/math/matrix4.h"
#include "support/build_paths.h"

namespace effect_test {

std::vector<std::uint8_t> ShippedEffectBytes(int number) {
    const std::filesystem::path path = std::filesystem::path(LUMORAPLAY_SOURCE_DIR) / "assets" / "effects" /
                                       ("effect_" + std::to_string(number) + ".fx");
    std::ifstream file(path, std::ios::binary);
    // A failed open is recorded without stopping, so the caller then gets an empty vector.
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::shared_ptr<Effect> EffectPixelTest::MakeEffect(std::string_view text) {
    std::string error;
    auto effect = platform::effect::CreateEffect(
        Device(), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
    // Non-fatal, so a null effect still reaches the caller, which must check it before use.
    EXPECT_NE(effect, nullptr) << error;
    return effect;
}

std::shared_ptr<Effect> EffectPixelTest::ShippedEffect(int number) {
    const std::vector<std::uint8_t> bytes = ShippedEffectBytes(number);
    std::string error;
    auto effect = platform::effect::CreateEffect(Device(), bytes, error);
    EXPECT_NE(effect, nullptr) << "effect " << number << ": " << error;
    return effect;
}

void EffectPixelTest::UsePictureCamera() {
    using namespace platform::math;
    Device().SetTransform(TransformState::View, LookAtLH({0, 0, -1}, {0, 0, 0}, {0, 1, 0}));
    // Passing kSize as bottom and 0 as top makes y grow downwards.
    Device().SetTransform(TransformState::Projection, OrthoOffCenterLH(0, kSize, kSize, 0, -5000, 5000));
    Device().SetRenderState(RenderState::Lighting, false);
}

namespace {

// As the layer lays the picture out: (0, h) (0, 1), (0, 0) (0, 0), (w, h) (1, 1), (w, 0) (1, 0).
std::array<XyzTexVertex, 4> PictureQuad(float size) {
    return Quad<XyzTexVertex>(0, 0, size, size, [](float x, float y, float u, float v) {
        return XyzTexVertex{x, y, 0.0f, u, v};
    });
}

}  // namespace

void EffectPixelTest::DrawThrough(Effect& effect) {
    UsePictureCamera();
    const std::uint32_t passes = effect.Begin();
    // A fatal assertion leaves only this helper; the calling test carries on.
    ASSERT_GT(passes, 0u);
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        ASSERT_TRUE(effect.BeginPass(pass));
        ASSERT_TRUE(Draw(Fvf::Xyz | Fvf::Tex1, PictureQuad(kSize)));
        effect.EndPass();
    }
    effect.End();
}

void EffectPixelTest::DrawPicture(const TexturePtr& picture) {
    UsePictureCamera();
    Device().SetTexture(0, picture);
    ASSERT_TRUE(Draw(Fvf::Xyz | Fvf::Tex1, PictureQuad(kSize)));
    // Unbinds the picture so that stage 0 does not carry it into later draws.
    Device().SetTexture(0, nullptr);
}

TexturePtr EffectPixelTest::LeftHalfMask() {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) colors.push_back(x < kSize / 2 ? 0xFFFFFFFFu : 0x00000000u);
    }
    return MakeArgbTexture(kSize, kSize, colors);
}

TexturePtr EffectPixelTest::VerticalGradient() {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        // Texel row y has its centre at v = (y + 0.5) / 64, and 256 v = 4 y + 2: row 10 holds 42.
        // Row 63 holds 254, so a height of 64 just fits the byte; a taller one would spill into
        // red.
        for (std::uint32_t x = 0; x < 4; ++x) colors.push_back(0xFF000040u | (4 * y + 2) << 8);
    }
    return MakeArgbTexture(4, kSize, colors);
}

TexturePtr EffectPixelTest::HorizontalGradient() {
    std::vector<std::uint32_t> colors;
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) colors.push_back(0xFF000040u | (4 * x + 2) << 16);
    }
    return MakeArgbTexture(kSize, 4, colors);
}

TexturePtr EffectPixelTest::Plain(std::uint32_t argb) { return MakeArgbTexture(1, 1, {argb}); }

}  // namespace effect_test
