// The water rings as the player draws them (headless, 320 x 240 frames of a picture of fine
// checks): the drop of the first showing falls where the seeded rand() sequence puts it, and
// the pixels that change from one frame to the next form one ring that grows around it while its
// centre calms.

#include <gtest/gtest.h>

#include <cmath>

#include "layers/water/water_ring_layer.h"
#include "engine/layers/water/water_scene.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace water_test;

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;
constexpr int kMoving = 30;  // summed channel change of a pixel that moved between two frames

struct Point {
    double x, y;
};

// Where the centre of grid cell (row, column) of the 128 x 96 grid lands on the frame.
Point CellOnFrame(int row, int column) { return {column / 127.0 * kWidth, row / 95.0 * kHeight}; }

// The pixels that changed between two frames and lie nearer to `drop` than to `other`: how many,
// their mean distance from `drop`, and how many lie within `calm` pixels of it.
struct Moving {
    int count = 0;
    double meanRadius = 0.0;
    int nearCentre = 0;
};

Moving MovingAround(const Frame& before, const Frame& after, Point drop, Point other, double calm) {
    Moving moving;
    for (int y = 0; y < static_cast<int>(kHeight); ++y) {
        for (int x = 0; x < static_cast<int>(kWidth); ++x) {
            int change = 0;
            for (int c = 0; c < 3; ++c) change += std::abs(after.Channel(x, y, c) - before.Channel(x, y, c));
            const double radius = std::hypot(x - drop.x, y - drop.y);
            if (change < kMoving || std::hypot(x - other.x, y - other.y) < radius) continue;
            ++moving.count;
            moving.meanRadius += radius;
            moving.nearCentre += radius < calm ? 1 : 0;
        }
    }
    if (moving.count > 0) moving.meanRadius /= moving.count;
    return moving;
}

TEST(WaterRingRender, OneRingSpreadsFromTheDropOfTheFirstShowingAndLeavesItsCentreCalm) {
    const Picture checks = MakePicture(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
        return ((x / 4 + y / 4) % 2 == 0) ? 0xE0C020u : 0x2040A0u;
    });
    // Drops at device creation and when the slide goes on show: rand() 103, 26079 and 18073,
    // 24951 from seed 20 on the 4 : 3 grid, both well inside it. The slide starts from calm
    // water, so only the second one makes rings.
    const Point created = CellOnFrame(26079 % 94 + 1, 103 % 126 + 1);
    const Point shown = CellOnFrame(24951 % 94 + 1, 18073 % 126 + 1);
    crt::srand(20);
    const std::vector<Frame> frames =
        PlayFrames(LayerSceneBytes(std::make_shared<WaterRingLayer>(), checks), kWidth, kHeight, 30.0, {2, 3, 10, 11, 16, 17});
    ASSERT_EQ(frames.size(), 6u);
    const Moving early = MovingAround(frames[0], frames[1], shown, created, 10.0);
    const Moving middle = MovingAround(frames[2], frames[3], shown, created, 10.0);
    const Moving late = MovingAround(frames[4], frames[5], shown, created, 10.0);
    EXPECT_GT(early.count, 100);
    EXPECT_GT(middle.meanRadius, early.meanRadius + 5.0);
    EXPECT_GT(late.meanRadius, middle.meanRadius + 5.0);
    EXPECT_GT(late.count, 500);
    EXPECT_LT(late.nearCentre * 50, late.count) << "the centre has calmed";
    for (std::size_t pair = 0; pair + 1 < frames.size(); pair += 2) {
        const Moving aside = MovingAround(frames[pair], frames[pair + 1], created, shown, 40.0);
        EXPECT_EQ(aside.nearCentre, 0) << "no ring around the drop of device creation, frames " << pair;
    }
}

}  // namespace
