// The sample scene end to end: a document built like the one the player was first made for
// (photograph, waves over the lake, lightning, rain), written with our writer and played by
// `lumoraplay render` at 320 x 240. Frames are compared by region: the sky, which only rain and
// lightning touch, and the inside of the lake, which the waves redraw.

#include <gtest/gtest.h>

#include <cmath>

#include "sample_scene.h"
#include "support/render_command_run.h"

namespace {

using platform::image::DecodedImage;

constexpr RenderRequest kTwoFrames{.at = 1.0, .frames = 2, .fps = 10.0};

// Mean absolute difference of the colour channels over rows [top, bottom).
double MeanDifference(const DecodedImage& a, const DecodedImage& b, std::uint32_t top, std::uint32_t bottom) {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = 0; x < a.width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t{y} * a.width + x) * 4 + c;
                sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
                ++count;
            }
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

// Rows of the 240-row frame: the sky and mountains end at 0.62 of the height, the lake's inside
// (away from its soft edges and the shore's noise) lies between 0.66 and 0.82.
constexpr std::uint32_t kSkyBottom = 140;
constexpr std::uint32_t kLakeTop = 160;
constexpr std::uint32_t kLakeBottom = 196;

TEST(PlayerSampleScene, RendersWithTheLakeRipplingAndTheSkyAsWithoutWaves) {
    const auto withWaves = RenderDocument(SampleSceneDocument(), kTwoFrames);
    const auto without = RenderDocument(SampleSceneDocument({.waves = false}), kTwoFrames);
    ASSERT_EQ(withWaves.size(), 2u);
    ASSERT_EQ(without.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(MeanDifference(withWaves[i], without[i], 0, kSkyBottom), 0.0)
            << "frame " << i << ": outside the mask the waves change nothing";
    }
    EXPECT_GT(MeanDifference(withWaves[0], withWaves[1], kLakeTop, kLakeBottom), 1.0) << "the waves move";
    EXPECT_GT(MeanDifference(withWaves[0], without[0], kLakeTop, kLakeBottom), 1.0);
}

TEST(PlayerSampleScene, CompiledDirect3DEffectPlaysTheLibrarysEffectOfTheSameNumber) {
    const auto ours = RenderDocument(SampleSceneDocument(), kTwoFrames);
    const auto compiled = RenderDocument(SampleSceneDocument({.compiledWavesEffect = true}), kTwoFrames);
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(compiled.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(compiled[i].pixels, ours[i].pixels) << "frame " << i;
}

}  // namespace
