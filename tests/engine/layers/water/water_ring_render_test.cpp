// The water rings as the player draws them (headless, 320 x 240 frames of a picture of fine
// checks): the first drop falls where the restarted rand() sequence puts it, and the pixels that
// change from one frame to the next form a ring that grows around it while its centre calms.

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

TEST(WaterRingRender, ARingSpreadsFromTheFirstDropAndLeavesItsCentreCalm) {
    const Picture checks = MakePicture(kWidth, kHeight, [](std::uint32_t x, std::uint32_t y) {
        return ((x / 4 + y / 4) % 2 == 0) ? 0xE0C020u : 0x2040A0u;
    });
    // Drops at device creation and reset: rand() 41, 18467 and 6334, 26500 on the 4 : 3 grid.
    const Point first = CellOnFrame(18467 % 94 + 1, 41 % 126 + 1);
    const Point second = CellOnFrame(26500 % 94 + 1, 6334 % 126 + 1);
    crt::srand(1);
    const std::vector<Frame> frames =
        PlayFrames(LayerSceneBytes(std::make_shared<WaterRingLayer>(), checks), kWidth, kHeight, 30.0, {2, 3, 10, 11, 16, 17});
    ASSERT_EQ(frames.size(), 6u);
    const Moving early = MovingAround(frames[0], frames[1], first, second, 10.0);
    const Moving middle = MovingAround(frames[2], frames[3], first, second, 10.0);
    const Moving late = MovingAround(frames[4], frames[5], first, second, 10.0);
    EXPECT_GT(early.count, 100);
    EXPECT_GT(middle.meanRadius, early.meanRadius + 5.0);
    EXPECT_GT(late.meanRadius, middle.meanRadius + 5.0);
    EXPECT_GT(late.count, 500);
    EXPECT_LT(late.nearCentre * 50, late.count) << "the centre has calmed";
}

}  // namespace
