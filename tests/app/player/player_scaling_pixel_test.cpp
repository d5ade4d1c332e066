// How the player puts the picture on a window of another aspect, rendered headless: the show's own
// stretch, fit with black bars, and fill, which covers the window and crops the overflow evenly.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/player/player.h"
#include "support/effect_scenes.h"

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

struct Frame {
    std::vector<std::uint8_t> rgba;

    bool Is(std::uint32_t x, std::uint32_t y, std::uint32_t rgb) const {
        const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
        for (int c = 0; c < 3; ++c) {
            if (std::abs(pixel[c] - static_cast<int>((rgb >> (16 - 8 * c)) & 0xff)) > 60) return false;
        }
        return true;
    }
};

Frame PlayOneFrame(std::optional<PictureScaling> scaling) {
    PlayerSettings settings = PlayerInNewWindow({.width = kWidth, .height = kHeight, .headless = true});
    settings.fixedFramesPerSecond = 10.0;
    settings.scaling = scaling;
    Player player(settings);
    std::string error;
    Frame frame;
    if (!player.StartGraphics(error)) {
        ADD_FAILURE() << error;
        return frame;
    }
    player.LoadScene(BorderedPictureScene());
    EXPECT_TRUE(player.RenderFrame());
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    EXPECT_TRUE(player.ReadFrame(frame.rgba, width, height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    if (width != kWidth || height != kHeight) frame.rgba.assign(std::size_t{kWidth} * kHeight * 4, 0);
    return frame;
}

// Fit: bars left and right, the whole border shows. Fill: no bars, the side borders show (the
// picture spans the width exactly), the top and bottom ones are cropped, and the middle of the
// picture stays in the middle of the window.
TEST(PlayerScalingPixel, FitShowsBarsAndFillCropsEvenly) {
    const Frame fit = PlayOneFrame(PictureScaling::Fit);
    EXPECT_TRUE(fit.Is(10, 90, kBlack) && fit.Is(310, 90, kBlack)) << "bars";
    EXPECT_TRUE(fit.Is(160, 5, kBorder) && fit.Is(160, 175, kBorder)) << "top and bottom border";

    const Frame fill = PlayOneFrame(PictureScaling::Fill);
    for (const std::uint32_t y : {0u, 90u, 179u}) {
        EXPECT_TRUE(fill.Is(2, y, kBorder) && fill.Is(317, y, kBorder)) << "side borders at row " << y;
    }
    EXPECT_TRUE(fill.Is(160, 1, kUpper)) << "top border cropped";
    EXPECT_TRUE(fill.Is(160, 178, kLower)) << "bottom border cropped";
    EXPECT_TRUE(fill.Is(160, 84, kUpper) && fill.Is(160, 96, kLower)) << "the picture's middle row at the window's";

    // Without --scaling the show's own stretch: no bars, and every border shows.
    const Frame own = PlayOneFrame(std::nullopt);
    EXPECT_TRUE(own.Is(2, 90, kBorder) && own.Is(317, 90, kBorder));
    EXPECT_TRUE(own.Is(160, 5, kBorder) && own.Is(160, 175, kBorder));
}

}  // namespace
