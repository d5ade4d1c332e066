// Lightning: a bolt starts dark, strikes on coin tosses a scaled second apart, fades in a sixth
// of a scaled second with re-flash chances, and is placed wholly inside the view at a bounded tilt.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "generators/sprites/lightning_generator.h"
#include "generators/sprites/sprite_array.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class LightningTest : public GeneratorTest {
protected:
    std::unique_ptr<SpriteGenerator> PlayingBolt(std::uint32_t speed = 50) {
        LightningGenerator bolt;
        bolt.speed.StoredValue() = speed;
        bolt.size.StoredValue() = 400;
        bolt.y1 = 0.5f;
        return PlayingCopy<SpriteGenerator>(bolt);
    }
};

TEST_F(LightningTest, LitBoltGoesDarkASixthOfASecondLaterAndItsDecisionClockRestarts) {
    const auto bolt = PlayingBolt();
    SpriteState sprite;
    sprite.phase = 1.0f;
    crt::rand();
    crt::rand();  // the next draw, 6334, is even: the re-flash chance at 0.15 s passes by
    const float frame = 1.0f / 64.0f;  // exact steps: the fade is 0.09375 per frame
    int frames = 0;
    while (sprite.phase > 0.0f && frames < 100) Frame(*bolt, sprite, ++frames * frame);
    EXPECT_EQ(frames, 11);  // 10 frames, 0.15625 s, leave 0.0625; the 11th is past 1/6 s
    const float darkAt = bolt->clock.now;
    EXPECT_EQ(sprite.lastEvent, darkAt);
    EXPECT_EQ(sprite.colour >> 24, 0u);

    // No strike chance until one scaled second after the bolt went dark.
    while (bolt->clock.now + frame - darkAt <= 1.0f) {
        Frame(*bolt, sprite, ++frames * frame);
        ASSERT_EQ(sprite.lastEvent, darkAt);
    }
    const auto before = sprite.position;
    Frame(*bolt, sprite, ++frames * frame);  // 26500 is even: no strike, a new wait starts
    EXPECT_EQ(sprite.lastEvent, bolt->clock.now);
    EXPECT_EQ(sprite.phase, 0.0f);
    EXPECT_EQ(sprite.position, before);
}

TEST_F(LightningTest, AStrikeLightsTheBoltAtANewPlaceAtFullBrightness) {
    const auto bolt = PlayingBolt();
    SpriteState sprite;
    sprite.phase = 0.0f;
    bolt->clock.now = 1.5f;  // first draw 41 is odd: it strikes
    bolt->UpdateSprite(sprite);
    EXPECT_EQ(sprite.phase, 1.0f);
    EXPECT_EQ(sprite.lastEvent, 1.5f);
    EXPECT_EQ(sprite.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(200.0 + Unit(1) * 1200.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(200.0 + Unit(2) * 200.0));
}

TEST_F(LightningTest, AtSpeedZeroALitBoltStaysLitAndDecidesNothing) {
    const auto bolt = PlayingBolt(0);
    SpriteState sprite;
    sprite.phase = 0.7f;
    for (int i = 1; i <= 100; ++i) Frame(*bolt, sprite, i * 0.1f);
    EXPECT_EQ(sprite.phase, 0.7f);
    EXPECT_EQ(sprite.lastEvent, 0.0f);
    EXPECT_EQ(crt::rand(), kDraws[0]);
}

TEST_F(LightningTest, TiltStaysWithinAnEighthOfPiAndAboutHalfTheBoltsAreMirrored) {
    const auto bolt = PlayingBolt();
    int mirrored = 0;
    float widest = 0.0f;
    for (int i = 0; i < 1000; ++i) {
        SpriteState sprite;
        bolt->InitSprite(sprite);
        EXPECT_EQ(sprite.phase, 0.0f);
        const float tilt = std::atan2(-sprite.up.x, sprite.up.y);
        widest = std::max(widest, std::fabs(tilt));
        const float handedness = sprite.right.x * sprite.up.y - sprite.right.y * sprite.up.x;
        if (handedness < 0.0f) ++mirrored;
        EXPECT_NEAR(std::fabs(handedness), 1.0f, 1e-5f);
        EXPECT_GE(sprite.position.y - sprite.halfHeight, 0.0f);
        EXPECT_LE(sprite.position.y + sprite.halfHeight, 600.0f);
    }
    EXPECT_LE(widest, 0.3926991f + 1e-6f);
    EXPECT_GT(widest, 0.38f);
    EXPECT_GT(mirrored, 420);
    EXPECT_LT(mirrored, 580);
}

TEST_F(LightningTest, ThreeBoltsStrikeIndependently) {
    LightningGenerator bolt;
    bolt.count.StoredValue() = 3;
    bolt.y1 = 0.5f;
    SpriteArray array(bolt.CloneAs<SpriteGenerator>(), context_);
    std::set<float> strikePlaces;
    for (int i = 1; i <= 600; ++i) {
        UpdateAt(array, i / 60.0f);
        for (const auto& sprite : array.Sprites()) {
            if (sprite.phase == 1.0f) strikePlaces.insert(sprite.position.x);
        }
    }
    EXPECT_GE(strikePlaces.size(), 6u);
    const auto& sprites = array.Sprites();
    EXPECT_FALSE(sprites[0].position == sprites[1].position && sprites[1].position == sprites[2].position);
}

}  // namespace
