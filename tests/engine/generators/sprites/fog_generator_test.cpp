// Fog: defaults, the spawn and its draws, puffs that stay in their rectangle with phases held
// between their bounds, and the spin applied once per frame whatever the step.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/fog_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class FogTest : public GeneratorTest {};

TEST_F(FogTest, SpawnDrawsPlaceDriftPhaseAndSpinLeavingSizeAndAxes) {
    const FogGenerator setup;
    EXPECT_EQ(setup.phaseMin, 0.2f);
    EXPECT_EQ(setup.transparency.Result(), 127);
    const auto fog = PlayingCopy(setup);
    SpriteState sprite;
    sprite.halfWidth = 33.0f;
    fog->InitSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(0) * 1600.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(Unit(1) * 1200.0));
    EXPECT_FLOAT_EQ(sprite.velocity.x, static_cast<float>(-40.0 + Unit(2) * 80.0));
    EXPECT_FLOAT_EQ(sprite.velocity.y, static_cast<float>(-40.0 + Unit(3) * 80.0));
    EXPECT_FLOAT_EQ(sprite.phase, static_cast<float>(Unit(4)));
    const auto turned = platform::math::TransformNormal({1.0f, 0.0f, 0.0f}, sprite.spin);
    EXPECT_NEAR(std::atan2(turned.y, turned.x), Unit(5) * 0.008 - 0.004, 1e-6);
    EXPECT_EQ(sprite.halfWidth, 33.0f);
    EXPECT_EQ(sprite.right, (platform::math::Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(crt::rand(), kDraws[6]);
}

TEST_F(FogTest, PuffsStayInTheirRectangleAndNeverFadeOut) {
    FogGenerator setup;
    setup.count.StoredValue() = 30;
    setup.phaseSpeed = 0.8f;
    setup.x0 = 0.25f;  // 400..1200 x 300..900
    setup.x1 = 0.75f;
    setup.y0 = 0.25f;
    setup.y1 = 0.75f;
    SpriteArray array(setup.CloneAs<SpriteGenerator>(), context_);
    const float travel = 40.0f / 30.0f;  // the most one frame moves a centre, each way
    for (int frame = 1; frame <= 900; ++frame) {
        UpdateAt(array, static_cast<float>(frame) / 30.0f);
        for (const auto& sprite : array.Sprites()) {
            ASSERT_GE(sprite.position.x, 400.0f - travel) << frame;
            ASSERT_LE(sprite.position.x, 1200.0f + travel) << frame;
            ASSERT_GE(sprite.position.y, 300.0f - travel) << frame;
            ASSERT_LE(sprite.position.y, 900.0f + travel) << frame;
            ASSERT_GE(sprite.phase, 0.2f) << frame;
            ASSERT_LE(sprite.phase, 1.0f) << frame;
            ASSERT_GE(sprite.colour >> 24, 25u) << frame;  // 127 x 0.2
        }
    }
}

TEST_F(FogTest, TheSpinTurnsTheAxesOncePerFrameEvenWhenTheClockStandsStill) {
    FogGenerator setup;
    setup.speed.StoredValue() = 0;
    const auto fog = PlayingCopy(setup);
    SpriteState sprite;
    sprite.spin = platform::math::RotationZ(0.004f);
    for (int frame = 1; frame <= 100; ++frame) Frame(*fog, sprite, static_cast<float>(frame) / 60.0f);
    EXPECT_NEAR(std::atan2(sprite.right.y, sprite.right.x), 0.4, 1e-4);
    EXPECT_NEAR(std::atan2(-sprite.up.x, sprite.up.y), 0.4, 1e-4);
    EXPECT_EQ(fog->clock.now, 0.0f);
}

}  // namespace
