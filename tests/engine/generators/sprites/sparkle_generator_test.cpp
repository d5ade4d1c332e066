// Sparkles: the spawn and its draws, the size pulse that ignores the image's aspect, and the
// respawn when a sparkle fades out.

#include <gtest/gtest.h>

#include "generators/sprites/sparkle_generator.h"
#include "engine/generators/generator_fixture.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class SparkleTest : public GeneratorTest {};

TEST_F(SparkleTest, SpawnDrawsDriftThenPlaceThenPhase) {
    const SparkleGenerator setup;
    EXPECT_TRUE(setup.keepFlag);
    const auto sparkle = PlayingCopy(setup);
    SpriteState sprite;
    sparkle->InitSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.velocity.x, static_cast<float>(Unit(0) * 50.0 - 25.0));
    EXPECT_FLOAT_EQ(sprite.velocity.y, static_cast<float>(Unit(1) * 50.0 - 25.0));
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(2) * 1600.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(Unit(3) * 1200.0));
    EXPECT_FLOAT_EQ(sprite.phase, static_cast<float>(Unit(4)));
    EXPECT_EQ(crt::rand(), kDraws[5]);
}

TEST_F(SparkleTest, SizePulsesWithThePhaseWhateverTheImagesAspect) {
    struct Case {
        float phase, halfWidth, halfHeight;
    };
    // Size 40 at scale 1: d = 20. The height follows the new half width.
    const Case cases[] = {{0.5f, 15.0f, 13.75f}, {1.0f, 20.0f, 20.0f}, {0.0f, 10.0f, 10.0f}};
    SparkleGenerator setup;
    setup.size.StoredValue() = 40;
    const auto sparkle = PlayingCopy(setup);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        SpriteState sprite;
        sprite.aspect = 4.0f;  // a tall image: FitSize would make it four times as high
        sprite.phase = c.phase;
        sprite.phaseDir = 0.0f;
        sparkle->UpdateSprite(sprite);
        EXPECT_FLOAT_EQ(sprite.halfWidth, c.halfWidth);
        EXPECT_FLOAT_EQ(sprite.halfHeight, c.halfHeight);
    }
}

TEST_F(SparkleTest, DriftsAndReappearsElsewhereWhenItFadesOut) {
    const auto sparkle = PlayingCopy(SparkleGenerator{});
    sparkle->clock.dt = 0.1f;
    SpriteState sprite;
    sprite.position = {800.0f, 600.0f, 0.0f};
    sprite.velocity = {20.0f, -10.0f, 0.0f};
    sprite.phase = 0.5f;
    sprite.phaseDir = -1.0f;
    sparkle->UpdateSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.position.x, 802.0f);
    EXPECT_FLOAT_EQ(sprite.position.y, 599.0f);
    EXPECT_FLOAT_EQ(sprite.phase, 0.4f);

    sprite.phase = 0.05f;
    sparkle->UpdateSprite(sprite);  // below 0: a new drift, place and phase, then the minimum
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(2) * 1600.0));
    EXPECT_EQ(sprite.phase, 0.0f);
    EXPECT_EQ(sprite.phaseDir, 1.0f);
    EXPECT_EQ(sprite.halfWidth, 25.0f);  // phase 0: half of d = 50
}

}  // namespace
