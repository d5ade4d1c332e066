// The underwater layer as the player draws it (headless, 160 x 120 frames of a 160 x 120 picture
// of fine checks): every part of the frame differs from the plain picture, as the whole scene is
// seen through moving water, yet the frame keeps the picture's mean colour, and it moves.

#include <gtest/gtest.h>

#include <cmath>

#include "layers/water/underwater_layer.h"
#include "engine/layers/water/water_scene.h"

namespace {

using namespace water_test;

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;
constexpr int kBlock = 20;  // pixels on the side of each region compared

// Checks of 2 x 2 pixels, so that a shift of a fraction of a pixel changes what a pixel shows.
Picture CheckedPicture() {
    return MakePicture(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
        return ((x / 2 + y / 2) % 2 == 0) ? 0xE0C020u : 0x2040A0u;
    });
}

double MeanDifference(const Frame& frame, const Picture& picture, int x0, int y0, int size) {
    double sum = 0.0;
    for (int y = y0; y < y0 + size; ++y) {
        for (int x = x0; x < x0 + size; ++x) {
            for (int c = 0; c < 3; ++c) sum += std::abs(frame.Channel(x, y, c) - picture.rgba[(y * kWidth + x) * 4 + c]);
        }
    }
    return sum / (size * size * 3);
}

double MeanChannel(const std::vector<std::uint8_t>& rgba, int channel) {
    double sum = 0.0;
    for (std::size_t i = channel; i < rgba.size(); i += 4) sum += rgba[i];
    return sum / (rgba.size() / 4);
}

TEST(UnderwaterRender, TheWholeSceneWobblesAroundThePicturesMeanColour) {
    const Picture picture = CheckedPicture();
    const std::vector<Frame> frames =
        PlayFrames(LayerSceneBytes(std::make_shared<UnderwaterLayer>(), picture), kWidth, kHeight, 30.0, {3, 13});
    ASSERT_EQ(frames.size(), 2u);
    for (int y = 0; y < static_cast<int>(kHeight); y += kBlock) {
        for (int x = 0; x < static_cast<int>(kWidth); x += kBlock) {
            EXPECT_GT(MeanDifference(frames[0], picture, x, y, kBlock), 10.0) << "block at " << x << ", " << y;
        }
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(MeanChannel(frames[0].rgba, c), MeanChannel(picture.rgba, c), 3.0) << "channel " << c;
    }
    double moved = 0.0;
    for (std::size_t i = 0; i < frames[0].rgba.size(); ++i) moved += std::abs(frames[1].rgba[i] - frames[0].rgba[i]);
    EXPECT_GT(moved / frames[0].rgba.size(), 5.0);
}

}  // namespace
