// God rays: the lean of the beam from its tilt, including the degenerate flat tilts, the spawn
// and its draws, and sway decisions every quarter of a scaled second.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/sprite_angles.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class GodRayTest : public GeneratorTest {};

TEST_F(GodRayTest, TiltLeansTheBeamFromTheVertical) {
    struct Case {
        std::uint32_t tilt;
        float upX, tolerance;
    };
    // With y growing downwards, a negative x tilts the top of the beam to the right.
    const Case cases[] = {
        {80, -0.17633f, 1e-4f}, {100, 0.17633f, 1e-4f}, {90, 0.0f, 1e-6f}, {270, 0.0f, 1e-6f}, {260, -0.17633f, 1e-4f},
        // Flat: the tangent of pi as a float is about 8.7e-8, so the beam is 1.1e7 times as wide.
        {0, 1.1438e7f, 1e4f}, {180, 1.1438e7f, 1e4f},
        // 360 - 360 is 0, whose tangent is exactly 0: held at the steepest slope, not infinite.
        {360, kSteepestSlope, 0.0f},
    };
    GodRayGenerator ray;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tilt);
        ray.tilt.StoredValue() = c.tilt;
        EXPECT_NEAR(ray.UpSlope(), c.upX, c.tolerance);
    }
}

TEST_F(GodRayTest, FlatBeamsWriteFiniteVertices) {
    for (const std::uint32_t tilt : {0u, 180u, 360u, 4000000000u}) {
        SCOPED_TRACE(tilt);
        GodRayGenerator setup;
        setup.tilt.StoredValue() = tilt;
        setup.count.StoredValue() = 3;
        setup.size.StoredValue() = 4000000000u;
        SpriteArray array(setup.CloneAs<SpriteGenerator>(), context_);
        UpdateAt(array, 0.1f);
        for (const auto& vertex : Vertices(array)) {
            EXPECT_TRUE(std::isfinite(vertex.x));
            EXPECT_TRUE(std::isfinite(vertex.y));
        }
    }
}

TEST_F(GodRayTest, SpawnStandsABeamAsTallAsTheLayerAcrossTheView) {
    GodRayGenerator setup;
    setup.size.StoredValue() = 120;
    setup.scaleMin = setup.scaleMax = 3.0f;  // not applied to beams
    setup.x0 = 0.5f;
    setup.y0 = 0.5f;  // the view is 800..1600 x 600..1200
    const auto ray = PlayingCopy(setup);
    SpriteState sprite;
    ray->InitSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(800.0 + Unit(0) * 800.0));
    EXPECT_FLOAT_EQ(sprite.velocity.x, static_cast<float>(Unit(1) * 20.0 - 10.0));
    EXPECT_EQ(sprite.position.y, 300.0f);  // half the view's height
    EXPECT_EQ(sprite.halfWidth, 60.0f);
    EXPECT_EQ(sprite.halfHeight, 600.0f);
    EXPECT_NEAR(sprite.up.x, -0.17633f, 1e-4f);
    EXPECT_EQ(sprite.up.y, 1.0f);
    EXPECT_FLOAT_EQ(sprite.phase, static_cast<float>(Unit(2)));
    EXPECT_EQ(crt::rand(), kDraws[3]);
}

TEST_F(GodRayTest, SwayDecisionsComeEveryQuarterOfAScaledSecond) {
    GodRayGenerator setup;
    setup.speed.StoredValue() = 100;  // the clock runs at twice real time
    const auto ray = PlayingCopy(setup);
    SpriteState sprite;
    sprite.phase = 0.5f;
    int decisions = 0;
    for (int frame = 1; frame <= 40; ++frame) {
        const float before = sprite.lastEvent;
        Frame(*ray, sprite, 0.05f * static_cast<float>(frame));  // clock steps of 0.1
        if (sprite.lastEvent != before) ++decisions;
        EXPECT_EQ(sprite.velocity.y, 0.0f);
        EXPECT_LE(std::fabs(sprite.velocity.x), 10.0f);
    }
    EXPECT_EQ(decisions, 13);  // at clock 0.3, 0.6, ..., 3.9: more than 0.25 after the last
}

}  // namespace
