// Grass: blades stand on the bottom edge at random places, half of them mirrored, and sway by at
// most their sway angle, the way the wave goes, with their bases kept in place while their tops
// lean.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/grass_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class GrassTest : public GeneratorTest {};

TEST_F(GrassTest, SpawnStandsABladeOnTheBottomEdgeWithItsBaseAndOffset) {
    GrassGenerator setup;
    setup.y1 = 0.75f;  // the bottom edge at 900
    const auto grass = PlayingCopy(setup);
    SpriteState sprite;
    sprite.halfHeight = 40.0f;
    grass->InitSprite(sprite);
    const auto x = static_cast<float>(Unit(0) * 1600.0);
    EXPECT_FLOAT_EQ(sprite.position.x, x);
    EXPECT_EQ(sprite.position.y, 860.0f);
    EXPECT_EQ(sprite.velocity.z, sprite.position.x);  // the base
    EXPECT_FLOAT_EQ(sprite.velocity.y, static_cast<float>(Unit(1) * 1.5707964));
    EXPECT_EQ(sprite.right.x, 1.0f);  // 6334 is even
    EXPECT_EQ(crt::rand(), kDraws[3]);

    int mirrored = 0;
    for (int blade = 0; blade < 100; ++blade) {
        grass->InitSprite(sprite);
        mirrored += sprite.right.x < 0.0f ? 1 : 0;
    }
    EXPECT_GT(mirrored, 35);  // about half
    EXPECT_LT(mirrored, 65);
}

TEST_F(GrassTest, ABladeLeansAtMostItsSwayAndStandsUprightAtTheStartOfTheWave) {
    const auto grass = PlayingCopy(GrassGenerator{});
    SpriteState sprite;
    sprite.halfHeight = 50.0f;
    grass->UpdateSprite(sprite);  // x 0, clock 0, offset 0: sin 0 = 0
    EXPECT_NEAR(sprite.up.x, 0.0f, 1e-6f);
    EXPECT_EQ(sprite.up.y, 1.0f);

    float steepest = 0.0f;
    for (int step = 0; step < 400; ++step) {
        grass->clock.now = 0.02f * static_cast<float>(step);
        grass->UpdateSprite(sprite);
        steepest = std::max(steepest, std::fabs(sprite.up.x));
    }
    EXPECT_NEAR(steepest, 0.0524f, 1e-4f);  // 1 / tan 87 degrees
}

// The lean follows the sign of the wave sin(clock + offset + x / width x 2 pi): with the wave
// at +1 and a sway of 3 degrees the bottom edge sits right of the centre, up = (1 / tan 87, 1)
// = (0.0524078, 1), and the centre moves left of the base by 0.0524078 x half the height (the top
// leans left); at -1 all of it mirrors. The place across the 1600-pixel picture and the blade's
// offset move the wave on.
TEST_F(GrassTest, ABladeLeansTheWayTheWaveGoes) {
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kSlope = 0.0524078f;
    struct Case {
        float clock, x, offset;
        float slope;  // up.x
    };
    const Case cases[] = {
        {kHalfPi, 0.0f, 0.0f, kSlope},     {3.0f * kHalfPi, 0.0f, 0.0f, -kSlope},
        {0.0f, 400.0f, 0.0f, kSlope},      {0.0f, 1200.0f, 0.0f, -kSlope},
        {0.0f, 0.0f, kHalfPi, kSlope},
    };
    const auto grass = PlayingCopy(GrassGenerator{});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clock << ", x " << c.x << ", offset " << c.offset);
        SpriteState sprite;
        sprite.halfHeight = 50.0f;
        sprite.position.x = c.x;
        sprite.velocity.z = c.x;  // the base
        sprite.velocity.y = c.offset;
        grass->clock.now = c.clock;
        grass->UpdateSprite(sprite);
        EXPECT_NEAR(sprite.up.x, c.slope, 1e-5f);
        EXPECT_NEAR(sprite.position.x, c.x - c.slope * 50.0f, 1e-3f);
    }
}

TEST_F(GrassTest, BasesStayOnTheBottomEdgeWhileTheTopsMove) {
    GrassGenerator setup;
    setup.count.StoredValue() = 12;
    setup.sway = 10.0f;
    SpriteArray array(setup.CloneAs<SpriteGenerator>(), context_);
    std::vector<float> firstTops;
    float moved = 0.0f;
    for (int frame = 1; frame <= 60; ++frame) {
        UpdateAt(array, static_cast<float>(frame) / 30.0f);
        const auto v = Vertices(array);
        for (std::size_t i = 0; i < array.Sprites().size(); ++i) {
            // Vertices 0 and 2 are the bottom corners, 1 and 3 the top ones.
            const float baseX = (v[4 * i].x + v[4 * i + 2].x) / 2.0f;
            const float baseY = (v[4 * i].y + v[4 * i + 2].y) / 2.0f;
            EXPECT_NEAR(baseX, array.Sprites()[i].velocity.z, 1e-3f);
            EXPECT_NEAR(baseY, 1200.0f, 1e-3f);
            const float topX = (v[4 * i + 1].x + v[4 * i + 3].x) / 2.0f;
            if (frame == 1) firstTops.push_back(topX);
            moved = std::max(moved, std::fabs(topX - firstTops[i]));
        }
    }
    EXPECT_GT(moved, 5.0f);  // a 100-pixel blade swaying 10 degrees moves its top visibly
}

}  // namespace
