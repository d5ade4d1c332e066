// Rain and lightning as the player draws them: documents written with our writer, rendered
// headless by `lumoraplay render` at 320 x 240 over a dark 1600 x 1200 picture, and the frames
// examined by region. The shared library beside the executable provides the streak and the bolt.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/rain_generator.h"
#include "engine/generators/sprites/sprite_render_scene.h"

namespace {

constexpr int kWidth = 320;  // output pixels: one fifth of the picture
constexpr int kHeight = 240;

using sprite_render::Frame;

std::vector<std::uint8_t> WeatherDocument(std::vector<std::unique_ptr<Generator>> generators) {
    return sprite_render::SpriteDocument(1600, 1200, std::move(generators));
}

std::vector<Frame> Render(const std::vector<std::uint8_t>& document, double at, int count, double fps) {
    return sprite_render::RenderFrames(document, {kWidth, kHeight, at, count, fps});
}

// Mean absolute difference of the green channel between `later` and `earlier` moved down by dy.
double DifferenceAfterShift(const Frame& earlier, const Frame& later, int dy) {
    double sum = 0.0;
    int n = 0;
    for (int y = 20; y < kHeight - 20; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            sum += std::abs(later.Channel(x, y, 1) - earlier.Channel(x, y - dy, 1));
            ++n;
        }
    }
    return sum / n;
}

TEST(WeatherRender, RainStreaksMoveDownBetweenTwoFrames) {
    auto rain = std::make_unique<RainGenerator>();
    rain->name = u"Rain";
    rain->count.StoredValue() = 60;
    rain->size.StoredValue() = 200;  // 25 x 200 picture pixels: 5 x 40 on the output
    rain->scaleMin = 1.0f;           // one speed for all: 2000 picture pixels per second
    rain->image.name = u"common_res.dll";
    rain->image.stamp = 17;
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(rain));
    const auto frames = Render(WeatherDocument(std::move(generators)), 1.0, 2, 30.0);
    ASSERT_EQ(frames.size(), 2u);

    int lit = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) lit += frames[0].Lit(x, y) ? 1 : 0;
    }
    EXPECT_GT(lit, 250);  // streaks are drawn

    // 2000 / 30 picture pixels is 13.3 output pixels per frame: the best match is near that.
    int best = 0;
    double bestDifference = 1e9;
    for (int dy = -6; dy <= 20; ++dy) {
        const double difference = DifferenceAfterShift(frames[0], frames[1], dy);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = dy;
        }
    }
    EXPECT_GE(best, 12);
    EXPECT_LE(best, 15);
    EXPECT_LT(bestDifference, 0.5 * DifferenceAfterShift(frames[0], frames[1], 0));
}

TEST(WeatherRender, LightningLightsOnlyInsideItsViewRectangle) {
    auto bolt = std::make_unique<LightningGenerator>();
    bolt->name = u"Bolt";
    bolt->size.StoredValue() = 300;  // 150 x 300 picture pixels
    bolt->x0 = 0.5f;                 // the upper right quarter: x 800..1600, y 0..600
    bolt->y1 = 0.5f;
    bolt->colour.StoredValue() = 0x00FFFFFF;
    bolt->image.name = u"common_res.dll";
    bolt->image.stamp = 30;
    bolt->overlay.name = u"common_res.dll";
    bolt->overlay.stamp = 30;
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(std::move(bolt));
    const auto frames = Render(WeatherDocument(std::move(generators)), 0.0, 60, 10.0);
    ASSERT_EQ(frames.size(), 60u);

    // A tilt of up to 22.5 degrees lets the turned bolt reach past its rectangle by at most
    // 150 x sin + 75 x (1 - cos) = 63 picture pixels sideways and 75 x sin = 29 downwards.
    const int leftLimit = (800 - 63) / 5;
    const int bottomLimit = (600 + 29) / 5;
    int litFrames = 0;
    int mostLit = 0;
    for (const auto& frame : frames) {
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!frame.Lit(x, y)) continue;
                ++lit;
                EXPECT_GE(x, leftLimit) << "lit at " << x << ", " << y;
                EXPECT_LE(y, bottomLimit) << "lit at " << x << ", " << y;
                if (x < leftLimit || y > bottomLimit) return;
            }
        }
        if (lit > 0) ++litFrames;
        mostLit = std::max(mostLit, lit);
    }
    EXPECT_GT(mostLit, 200);       // a strike shows a bolt of real size
    EXPECT_GT(litFrames, 0);
    EXPECT_LT(litFrames, 40);      // and it is dark most of the time
}

}  // namespace
