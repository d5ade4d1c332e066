// How the player puts the picture on a window of another aspect, rendered headless: the show's own
// stretch, fit with black bars, and fill, which covers the window and crops the overflow evenly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "support/effect_scenes.h"
#include "support/headless_player.h"

namespace {

using effect_scene::MakePicture;

constexpr std::uint32_t kWidth = 320;  // a 16:9 window
constexpr std::uint32_t kHeight = 180;
constexpr std::uint32_t kBorder = 0xFF00FFu;
constexpr std::uint32_t kUpper = 0xFFFF00u;
constexpr std::uint32_t kLower = 0x00FFFFu;
constexpr std::uint32_t kBlack = 0x000000u;

// A 4:3 picture: a border four pixels wide, the upper half of the inside one colour, the lower
// half another.
std::vector<std::uint8_t> BorderedPictureScene() {
    const auto picture = MakePicture(64, 48, [](std::uint32_t x, std::uint32_t y) {
        if (x < 4 || y < 4 || x >= 60 || y >= 44) return kBorder;
        return y < 24 ? kUpper : kLower;
    });
    return effect_scene::EffectSceneBytes(picture, {});
}

// Whether the pixel at (x, y) is near `rgb`.
bool Is(const test_support::PlayedFrame& frame, std::uint32_t x, std::uint32_t y, std::uint32_t rgb) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(frame.Channel(x, y, c) - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > 60) return false;
    }
    return true;
}

test_support::PlayedFrame PlayOneFrame(std::optional<PictureScaling> scaling) {
    return test_support::PlayHeadless(BorderedPictureScene(), {.width = kWidth, .height = kHeight, .scaling = scaling});
}

// Fit: bars left and right, the whole border shows. Fill: no bars, the side borders show (the
// picture spans the width exactly), the top and bottom ones are cropped, and the middle of the
// picture stays in the middle of the window.
TEST(PlayerScalingPixel, FitShowsBarsAndFillCropsEvenly) {
    const test_support::PlayedFrame fit = PlayOneFrame(PictureScaling::Fit);
    EXPECT_TRUE(Is(fit, 10, 90, kBlack) && Is(fit, 310, 90, kBlack)) << "bars";
    EXPECT_TRUE(Is(fit, 160, 5, kBorder) && Is(fit, 160, 175, kBorder)) << "top and bottom border";

    const test_support::PlayedFrame fill = PlayOneFrame(PictureScaling::Fill);
    for (const std::uint32_t y : {0u, 90u, 179u}) {
        EXPECT_TRUE(Is(fill, 2, y, kBorder) && Is(fill, 317, y, kBorder)) << "side borders at row " << y;
    }
    EXPECT_TRUE(Is(fill, 160, 1, kUpper)) << "top border cropped";
    EXPECT_TRUE(Is(fill, 160, 178, kLower)) << "bottom border cropped";
    EXPECT_TRUE(Is(fill, 160, 84, kUpper) && Is(fill, 160, 96, kLower)) << "the picture's middle row at the window's";

    // Without --scaling the show's own stretch: no bars, and every border shows.
    const test_support::PlayedFrame own = PlayOneFrame(std::nullopt);
    EXPECT_TRUE(Is(own, 2, 90, kBorder) && Is(own, 317, 90, kBorder));
    EXPECT_TRUE(Is(own, 160, 5, kBorder) && Is(own, 160, 175, kBorder));
}

}  // namespace
