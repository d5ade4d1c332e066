// Screen effects drawn by the player on the OpenGL device (headless, 64 x 64 frames of 64 x 64
// pictures, so that a frame pixel is a picture texel): the waves ripple only where the mask
// allows, and effects that read the scene receive it as drawn before each of them.
//
// Tolerances: 2 steps of 255 where a texel is sampled at its centre (rounding); untouched pixels
// must be exact, because blending with alpha 0 keeps the target as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/background_copy_effect.h"
#include "effects/waves_effect.h"
#include "engine/platform/effect/effect_pixel_fixture.h"
#include "support/effect_scenes.h"
#include "support/headless_player.h"

namespace {

using namespace effect_scene;

constexpr std::uint32_t kSize = 64;

using Frame = test_support::PlayedFrame;

// Frame `frames` of the document played at 10 frames per second.
Frame PlayFrames(const std::vector<std::uint8_t>& document, int frames) {
    return test_support::PlayHeadless(document, {.width = kSize, .height = kSize, .frames = frames});
}

// Green 4 y + 2: a sample at texture coordinate v has green 256 v; red and blue mark the column.
Picture VerticalGradient() {
    return MakePicture(kSize, kSize, [](std::uint32_t x, std::uint32_t y) { return (x * 4 + 2) << 16 | (y * 4 + 2) << 8 | 0x40; });
}

// Red 4 x + 2: a sample at texture coordinate u has red 256 u.
Picture HorizontalGradient() {
    return MakePicture(kSize, kSize, [](std::uint32_t x, std::uint32_t) { return (x * 4 + 2) << 16 | 0x8040; });
}

std::vector<std::unique_ptr<Generator>> Generators(std::unique_ptr<Generator> first,
                                                              std::unique_ptr<Generator> second = nullptr) {
    std::vector<std::unique_ptr<Generator>> generators;
    if (first) generators.push_back(std::move(first));
    if (second) generators.push_back(std::move(second));
    return generators;
}

TEST(ScreenEffectRender, WavesDisplaceOnlyTheMaskedHalf) {
    const Picture picture = VerticalGradient();
    const Frame plain = PlayFrames(EffectSceneBytes(picture, Generators(nullptr)), 3);
    auto waves = std::make_unique<WavesEffect>();
    UseMask(*waves, kLeftHalfMask);
    waves->amplitude.SetValue(200);   // 0.05 of the picture: up to 3.2 pixels
    waves->wavelength.SetValue(200);  // 0.101: a few waves across the picture
    const Frame rippled = PlayFrames(EffectSceneBytes(picture, Generators(std::move(waves))), 3);
    ASSERT_EQ(plain.rgba.size(), rippled.rgba.size());

    int moved = 0;
    int checked = 0;
    for (int y = 4; y < 60; ++y) {
        for (int x = 0; x < 30; ++x) {
            ++checked;
            if (std::abs(rippled.Channel(x, y, 1) - plain.Channel(x, y, 1)) > 2) ++moved;
            ASSERT_NEAR(rippled.Channel(x, y, 0), plain.Channel(x, y, 0), 2) << "displaced along v only, at " << x;
        }
        for (int x = 34; x < static_cast<int>(kSize); ++x) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(rippled.Channel(x, y, c), plain.Channel(x, y, c)) << "at " << x << ", " << y;
            }
        }
    }
    EXPECT_GT(moved, checked / 2) << "the masked half ripples";
    EXPECT_GT(plain.Channel(40, 40, 1), 150) << "the picture is drawn";
}

// Effect file `number` as shipped, without its ClipToAlphaOf settings.
std::vector<std::uint8_t> UnclippedEffectFile(int number) {
    const std::vector<std::uint8_t> shipped = effect_test::ShippedEffectBytes(number);
    std::string text(shipped.begin(), shipped.end());
    for (std::size_t at = text.find("ClipToAlphaOf"); at != std::string::npos; at = text.find("ClipToAlphaOf")) {
        text.erase(at, text.find('\n', at) - at);
    }
    return {text.begin(), text.end()};
}

// The waves' "Main" pass is drawn through a scissor rectangle around its mask's block; the same
// pass over the whole picture must give the same frame.
TEST(ScreenEffectRender, WavesClippedToTheirMaskMatchTheWholePass) {
    const std::string unclipped77 = [] {
        const std::vector<std::uint8_t> bytes = UnclippedEffectFile(77);
        return std::string(bytes.begin(), bytes.end());
    }();
    ASSERT_EQ(unclipped77.find("ClipToAlphaOf"), std::string::npos);
    const std::vector<std::uint8_t> shipped77 = effect_test::ShippedEffectBytes(77);
    ASSERT_NE(std::string(shipped77.begin(), shipped77.end()).find("ClipToAlphaOf = Mask"), std::string::npos);

    const Picture picture = VerticalGradient();
    const auto play = [&](const EffectFileBytes& effectFile) {
        auto waves = std::make_unique<WavesEffect>();
        UseMask(*waves, kCornerBlockMask);
        waves->amplitude.SetValue(200);
        waves->wavelength.SetValue(200);
        return PlayFrames(EffectSceneBytes(picture, Generators(std::move(waves)), effectFile), 3);
    };
    const Frame clipped = play(nullptr);
    const Frame whole = play(UnclippedEffectFile);
    const Frame plain = PlayFrames(EffectSceneBytes(picture, Generators(nullptr)), 3);
    ASSERT_EQ(clipped.rgba.size(), whole.rgba.size());
    ASSERT_EQ(plain.rgba.size(), whole.rgba.size());

    int different = 0;
    int rippled = 0;
    for (int y = 0; y < static_cast<int>(kSize); ++y) {
        for (int x = 0; x < static_cast<int>(kSize); ++x) {
            bool moved = false;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(clipped.Channel(x, y, c) - whole.Channel(x, y, c)) > 1) ++different;
                moved = moved || std::abs(whole.Channel(x, y, c) - plain.Channel(x, y, c)) > 2;
            }
            if (moved) ++rippled;
        }
    }
    EXPECT_EQ(different, 0) << "channels that differ by more than 1";
    EXPECT_GT(rippled, 100) << "the block ripples";
}

// The second copy in the list draws first and reads the picture; the first draws last and reads
// the scene with the second's copy in it.
TEST(ScreenEffectRender, EachBackgroundReaderSeesTheSceneDrawnBeforeIt) {
    auto drawnLast = std::make_unique<BackgroundCopyEffect>();  // right half, half a picture to the right
    UseMask(*drawnLast, kRightHalfMask);
    drawnLast->useBackground.StoredValue() = 1;
    drawnLast->area.extra1.StoredValue() = 32;
    auto drawnFirst = std::make_unique<BackgroundCopyEffect>();  // left half, a quarter to the right
    UseMask(*drawnFirst, kLeftHalfMask);
    drawnFirst->useBackground.StoredValue() = 1;
    drawnFirst->area.extra1.StoredValue() = 16;
    const Frame frame =
        PlayFrames(EffectSceneBytes(HorizontalGradient(), Generators(std::move(drawnLast), std::move(drawnFirst))), 1);
    ASSERT_FALSE(frame.rgba.empty());

    // Pixel centres sit on whole texture coordinates, as on the original platform, so each draw
    // of a texture over the frame reads it half a texel to the left: a red ramp r(c) at texel
    // centres shows r(x - 0.5) at pixel x. The picture (4 c + 2) lands in the first capture as
    // 4 x; the first copy reads it 16 texels further left (4 x - 66; mirrored at the edge:
    // 62 - 4 x), and the frame shows that capture half a texel left again.
    for (int y = 2; y < 62; y += 6) {
        for (int x = 2; x <= 13; ++x) EXPECT_NEAR(frame.Channel(x, y, 0), 64 - 4 * x, 2) << "at " << x;
        for (int x = 18; x <= 29; ++x) EXPECT_NEAR(frame.Channel(x, y, 0), 4 * x - 68, 2) << "at " << x;
        // The last copy reads the first copy's capture 32.5 texels left: 4 (x - 32.5) - 66. Had it
        // read the picture's capture it would show 4 (x - 32.5) = 4 x - 130.
        for (int x = 50; x <= 58; ++x) EXPECT_NEAR(frame.Channel(x, y, 0), 4 * x - 196, 2) << "at " << x;
        EXPECT_NEAR(frame.Channel(40, y, 1), 0x80, 2);
    }
}

}  // namespace
