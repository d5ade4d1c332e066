// Flow and rain: direction from the angle, wrap or bounce at each edge, wobble, orientation, and
// rain's spawn and respawn.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sprite_array.h"
#include "engine/generators/generator_fixture.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;
using platform::math::Vector3;

class FlowTest : public GeneratorTest {
protected:
    // A playing copy of a flow with the given settings and a clock step of `dt`.
    std::unique_ptr<FlowGenerator> Playing(std::uint32_t angle, float speed, float dt = 0.1f) {
        FlowGenerator flow;
        flow.angle.StoredValue() = angle;
        flow.flowSpeed = speed;
        auto copy = PlayingCopy(flow);
        copy->clock.dt = dt;
        return copy;
    }

    static SpriteState SpriteAt(float x, float y, float half = 10.0f) {
        SpriteState sprite;
        sprite.position = {x, y, 0.0f};
        sprite.halfWidth = half;
        sprite.halfHeight = half;
        return sprite;
    }
};

TEST_F(FlowTest, AngleGivesTheDirectionCounterClockwiseOnTheScreen) {
    struct Case {
        std::uint32_t angle;
        float dx, dy;  // motion in one 0.1 step at 100 pixels per scaled second
    };
    for (const auto c : {Case{0, 10, 0}, Case{90, 0, -10}, Case{180, -10, 0}, Case{270, 0, 10}}) {
        SCOPED_TRACE(c.angle);
        const auto flow = Playing(c.angle, 100.0f);
        auto sprite = SpriteAt(800.0f, 600.0f);
        flow->UpdateSprite(sprite);
        EXPECT_NEAR(sprite.position.x - 800.0f, c.dx, 1e-3f);
        EXPECT_NEAR(sprite.position.y - 600.0f, c.dy, 1e-3f);
    }
}

TEST_F(FlowTest, AnAngleAbove360TurnsByTheWrappedUnsignedDifference) {
    // 360 - 400 wraps to 4294967256, which as a float is 2^32; times pi / 180 in float arithmetic
    // that is 74961320 radians, about 222.7 degrees: up and to the left. A signed difference
    // (-40 degrees) would move the sprite up and to the right instead.
    for (const std::uint32_t angle : {400u, 720u}) {
        SCOPED_TRACE(angle);
        const auto flow = Playing(angle, 100.0f);
        EXPECT_NEAR(flow->flowVelocity.x, -73.456f, 1e-2f);
        EXPECT_NEAR(flow->flowVelocity.y, -67.854f, 1e-2f);
    }
}

TEST_F(FlowTest, ChangingTheAngleOfACopyTurnsItsVelocity) {
    const auto flow = Playing(0, 50.0f);
    flow->angle.SetValue(270);
    EXPECT_NEAR(flow->flowVelocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(flow->flowVelocity.y, 50.0f, 1e-4f);
    EXPECT_NEAR(flow->across.x, -1.0f, 1e-6f);  // (0, 1) turned a quarter: sideways is -x
}

TEST_F(FlowTest, LeavingAFullHeightRectangleAtTheBottomReentersAtTheTopWithANewX) {
    const auto flow = Playing(270, 100.0f);
    auto sprite = SpriteAt(500.0f, 1195.0f);
    flow->UpdateSprite(sprite);  // at 1205 its top edge, 1195, is still inside
    EXPECT_FLOAT_EQ(sprite.position.y, 1205.0f);
    EXPECT_FLOAT_EQ(sprite.position.x, 500.0f);
    flow->UpdateSprite(sprite);  // wholly below now
    EXPECT_FLOAT_EQ(sprite.position.y, 1215.0f - 1200.0f - 20.0f);
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(0) * 1600.0));
}

TEST_F(FlowTest, UpperHalfWrapsSidewaysAndBouncesAtItsBottom) {
    FlowGenerator setup;
    setup.y1 = 0.5f;
    setup.flowSpeed = 100.0f;
    setup.angle.StoredValue() = 270;
    const auto copy = PlayingCopy(setup);
    auto& flow = static_cast<FlowGenerator&>(*copy);
    flow.clock.dt = 0.1f;

    auto sprite = SpriteAt(800.0f, 585.0f);
    flow.UpdateSprite(sprite);  // 595 + 10 passes the bottom at 600
    EXPECT_FLOAT_EQ(sprite.position.y, 600.0f - 10.0f - 1.0f);
    EXPECT_FLOAT_EQ(sprite.bounce.y, -200.0f);
    flow.UpdateSprite(sprite);  // velocity 100 - 200: the mirror of the last step
    EXPECT_FLOAT_EQ(sprite.position.y, 579.0f);
    EXPECT_EQ(sprite.bounce.y, -200.0f);  // still twice the velocity it turned
    flow.UpdateSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.position.y, 569.0f);

    flow.angle.SetValue(0);  // now rightwards: the full width wraps
    auto across = SpriteAt(1615.0f, 300.0f);
    crt::srand(1);
    flow.UpdateSprite(across);  // 1625 - 10 lies wholly right of 1600
    EXPECT_FLOAT_EQ(across.position.x, 1625.0f - 1600.0f - 20.0f);
    EXPECT_FLOAT_EQ(across.position.y, static_cast<float>(Unit(0) * 600.0));
}

TEST_F(FlowTest, BounceAtTheLeftOfANarrowRectangle) {
    FlowGenerator setup;
    setup.x0 = 0.25f;
    setup.flowSpeed = 100.0f;
    setup.angle.StoredValue() = 180;
    auto copy = PlayingCopy(setup);
    copy->clock.dt = 0.1f;
    auto sprite = SpriteAt(415.0f, 300.0f);
    copy->UpdateSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.position.x, 400.0f + 10.0f + 1.0f);
    EXPECT_NEAR(sprite.bounce.x, 200.0f, 1e-3f);
}

TEST_F(FlowTest, WobbleZeroIsStraightAndWobbleRateZeroKeepsTheSpawnWobble) {
    {
        const auto flow = Playing(270, 100.0f);
        flow->wobbleRate.SetValue(40);  // ten decisions per scaled second
        auto sprite = SpriteAt(800.0f, 100.0f);
        sprite.velocity.z = 1.0f;
        for (int i = 0; i < 20; ++i) {
            flow->clock.now += flow->clock.dt;
            flow->UpdateSprite(sprite);
        }
        EXPECT_FLOAT_EQ(sprite.position.x, 800.0f);
    }
    {
        crt::srand(1);
        const auto flow = Playing(270, 100.0f);
        flow->wobble.SetValue(10);  // 30 pixels per scaled second sideways
        auto sprite = SpriteAt(800.0f, 100.0f);
        sprite.velocity.z = -0.5f;
        for (int i = 0; i < 50; ++i) {
            flow->clock.now += flow->clock.dt;
            flow->UpdateSprite(sprite);
        }
        EXPECT_EQ(sprite.velocity.z, -0.5f);
        EXPECT_EQ(crt::rand(), kDraws[0]);  // no decision drew
        // Sideways is -x for a fall straight down: 30 x -0.5 x -1 pixels per scaled second.
        EXPECT_NEAR(sprite.position.x, 800.0f + 50 * 0.1f * 15.0f, 1e-2f);
    }
}

TEST_F(FlowTest, WobbleDecisionsComeAtTheRateAndHalfPickANewFactor) {
    const auto flow = Playing(270, 100.0f);
    flow->wobbleRate.SetValue(4);  // one decision per scaled second
    auto sprite = SpriteAt(800.0f, 100.0f);
    flow->clock.now = 0.9f;
    flow->UpdateSprite(sprite);
    EXPECT_EQ(sprite.lastEvent, 0.0f);
    flow->clock.now = 1.1f;
    flow->UpdateSprite(sprite);  // first draw 41 is odd: the second, 18467, gives the factor
    EXPECT_EQ(sprite.lastEvent, 1.1f);
    EXPECT_FLOAT_EQ(sprite.velocity.z, static_cast<float>(2.0 * Unit(1) - 1.0));
}

TEST_F(FlowTest, FacingOrientationsFollowTheVelocity) {
    const auto flow = Playing(180, 100.0f);
    flow->orient.StoredValue() = FlowGenerator::FacingX;
    auto sprite = SpriteAt(800.0f, 600.0f);
    flow->UpdateSprite(sprite);
    EXPECT_EQ(sprite.right, (Vector3{-1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sprite.up, (Vector3{0.0f, 1.0f, 0.0f}));
    flow->angle.SetValue(90);
    flow->orient.StoredValue() = FlowGenerator::FacingY;
    flow->UpdateSprite(sprite);
    EXPECT_EQ(sprite.right, (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sprite.up, (Vector3{0.0f, -1.0f, 0.0f}));
}

TEST_F(FlowTest, RainFirstSpriteHasTheStatedDrawsAndAnUprightStreak) {
    RainGenerator rain;
    rain.phaseSpeed = 10.0f;
    const auto object = rain.CreateObject(context_);
    const auto& sprite = static_cast<SpriteArray&>(*object).Sprites().at(0);
    EXPECT_FLOAT_EQ(sprite.scale, static_cast<float>(0.5 + Unit(0) * 0.5));
    EXPECT_EQ(sprite.phaseDir, -10.0f);
    EXPECT_FLOAT_EQ(sprite.velocity.z, static_cast<float>(2.0 * Unit(2) - 1.0));
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(3) * 1600.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(Unit(4) * 1200.0));
    EXPECT_FLOAT_EQ(sprite.phase, static_cast<float>(Unit(5)));
    EXPECT_EQ(sprite.colour >> 24, static_cast<std::uint32_t>(255.0f * sprite.phase));
    EXPECT_NEAR(sprite.right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(sprite.right.y, 0.0f, 1e-6f);
    EXPECT_NEAR(sprite.up.y, 1.0f, 1e-6f);
}

TEST_F(FlowTest, RainLeansWithItsDirectionAndFallsAtTwoThousandPixels) {
    RainGenerator rain;
    rain.angle.StoredValue() = 300;  // down and to the right
    const auto copy = PlayingCopy(rain);
    SpriteState sprite;
    copy->InitSprite(sprite);
    // The streak's up axis points along the fall.
    const auto& flow = static_cast<FlowGenerator&>(*copy);
    const float fallX = flow.flowVelocity.x / 2000.0f;
    const float fallY = flow.flowVelocity.y / 2000.0f;
    EXPECT_NEAR(fallX, 0.5f, 1e-5f);
    EXPECT_NEAR(sprite.up.x, fallX, 1e-5f);
    EXPECT_NEAR(sprite.up.y, fallY, 1e-5f);
}

TEST_F(FlowTest, RainRespawnsWhenItsPhaseFadesBelowTheMinimum) {
    RainGenerator rain;
    rain.phaseSpeed = 10.0f;
    auto copy = PlayingCopy(rain);
    copy->clock.dt = 0.01f;
    SpriteState sprite;
    copy->InitSprite(sprite);
    sprite.phase = 0.05f;
    sprite.phaseDir = -10.0f;
    sprite.position = {800.0f, 600.0f, 0.0f};
    crt::srand(1);
    copy->UpdateSprite(sprite);
    EXPECT_EQ(sprite.phase, 0.0f);
    EXPECT_EQ(sprite.phaseDir, 10.0f);
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(1) * 1600.0));
}

}  // namespace
