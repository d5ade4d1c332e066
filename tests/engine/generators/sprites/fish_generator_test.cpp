// Fish, birds and ghosts: the spawn and its draws, turning only when wholly outside and facing
// the new way, decisions once per real second, the birds' speed rules and the ghosts' fading.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;

class FishTest : public GeneratorTest {
protected:
    // A square sprite of 2 x `half` pixels at (x, y) moving at (vx, vy).
    static SpriteState Swimmer(float x, float y, float vx, float vy, float half = 20.0f) {
        SpriteState sprite;
        sprite.position = {x, y, 0.0f};
        sprite.velocity = {vx, vy, 0.0f};
        sprite.halfWidth = vx < 0.0f ? -half : half;
        sprite.halfHeight = half;
        return sprite;
    }
};

TEST_F(FishTest, SpawnDrawsVelocityThenPlaceAndMirrorsASpriteThatSwimsLeft) {
    const auto fish = PlayingCopy(FishGenerator{});
    SpriteState sprite;
    fish->InitSprite(sprite);
    // -80 + 41 / 32767 x 160 is about -79.8: it swims left.
    EXPECT_FLOAT_EQ(sprite.velocity.x, static_cast<float>(-80.0 + Unit(0) * 160.0));
    EXPECT_FLOAT_EQ(sprite.velocity.y, static_cast<float>(-50.0 + Unit(1) * 100.0));
    EXPECT_FLOAT_EQ(sprite.position.x, static_cast<float>(Unit(2) * 1600.0));
    EXPECT_FLOAT_EQ(sprite.position.y, static_cast<float>(Unit(3) * 1200.0));
    EXPECT_EQ(sprite.halfWidth, -50.0f);
    EXPECT_EQ(sprite.halfHeight, 50.0f);
    EXPECT_EQ(crt::rand(), kDraws[4]);  // four draws

    const auto ghost = PlayingCopy(GhostGenerator{});
    ghost->InitSprite(sprite);
    EXPECT_FLOAT_EQ(sprite.phase, static_cast<float>(Unit(9)));  // after the fish's four
    EXPECT_EQ(crt::rand(), kDraws[10]);
}

TEST_F(FishTest, TurnsSidewaysOnlyOnceWhollyOutsideAndThenFacesTheOtherWay) {
    struct Case {
        float x, vx;
        float expectedVx, expectedHalfWidth;
    };
    // Half width 20 on a view 0..1600 wide; the clock does not move the sprite.
    const Case cases[] = {
        {-19.0f, -30.0f, -30.0f, -20.0f},  // its tail is still inside
        {-21.0f, -30.0f, 30.0f, 20.0f},    // wholly out on the left: back, facing right
        {1619.0f, 30.0f, 30.0f, 20.0f},
        {1621.0f, 30.0f, -30.0f, -20.0f},  // wholly out on the right: back, facing left
        {800.0f, -30.0f, -30.0f, -20.0f},
    };
    const auto fish = PlayingCopy(FishGenerator{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        auto sprite = Swimmer(c.x, 600.0f, c.vx, 0.0f);
        fish->UpdateSprite(sprite);
        EXPECT_EQ(sprite.velocity.x, c.expectedVx);
        EXPECT_EQ(sprite.halfWidth, c.expectedHalfWidth);
    }
}

TEST_F(FishTest, TheSignedHalfWidthMirrorsTheQuad) {
    FishGenerator school;
    school.count.StoredValue() = 8;
    SpriteArray array(school.CloneAs<SpriteGenerator>(), context_);
    UpdateAt(array, 0.01f);
    const auto v = Vertices(array);
    int left = 0;
    for (std::size_t i = 0; i < array.Sprites().size(); ++i) {
        const bool facesLeft = array.Sprites()[i].velocity.x < 0.0f;
        left += facesLeft ? 1 : 0;
        // Vertex 1 carries u = 0, the image's left edge: on the right for a fish facing left.
        EXPECT_EQ(v[4 * i + 1].x > v[4 * i + 3].x, facesLeft) << i;
    }
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 8);
}

TEST_F(FishTest, ASingleRowRectangleTurnsItUpAndDownEveryFrame) {
    FishGenerator setup;
    setup.y0 = 0.5f;  // the row y = 600
    setup.y1 = 0.5f;
    const auto fish = PlayingCopy(setup);
    fish->clock.dt = 0.1f;  // 3 pixels a frame
    auto sprite = Swimmer(800.0f, 600.0f, 0.0f, -30.0f, 10.0f);
    // Past its top edge it is sent down until its top is below the row, then past its bottom
    // edge it is sent up: it settles where both edges straddle the row, turning every frame.
    std::vector<float> speeds;
    for (int frame = 0; frame < 20; ++frame) {
        fish->UpdateSprite(sprite);
        EXPECT_GE(sprite.position.y, 600.0f - 3.0f) << frame;
        EXPECT_LE(sprite.position.y, 610.0f + 3.0f) << frame;
        speeds.push_back(sprite.velocity.y);
    }
    for (std::size_t frame = 10; frame < speeds.size(); ++frame) EXPECT_EQ(speeds[frame], -speeds[frame - 1]) << frame;
}

TEST_F(FishTest, DecidesAtMostOncePerRealSecondEvenAtSpeedZero) {
    FishGenerator setup;
    setup.speed.StoredValue() = 0;
    const auto fish = PlayingCopy(setup);
    auto sprite = Swimmer(800.0f, 600.0f, -40.0f, 10.0f);
    std::vector<float> decisions;
    int changes = 0;
    for (int step = 1; step <= 24; ++step) {
        const auto before = sprite;
        Frame(*fish, sprite, 0.25f * static_cast<float>(step));
        if (sprite.lastEvent != before.lastEvent) decisions.push_back(sprite.lastEvent);
        if (sprite.velocity.y != before.velocity.y) ++changes;
        EXPECT_LT(sprite.velocity.x, 0.0f);  // a new velocity keeps the heading
        EXPECT_EQ(sprite.position, before.position);  // a frozen clock moves nothing
    }
    EXPECT_EQ(decisions, (std::vector<float>{1.25f, 2.5f, 3.75f, 5.0f}));
    EXPECT_GT(changes, 0);
}

TEST_F(FishTest, BirdsKeepFlyingFastAndSinkUnlessTheyClimbHard) {
    struct Case {
        const char* what;
        float y, vy;
        float expectedVy;
    };
    // maxSpeedY 50: vertical speeds below 35 become a descent of 35 + vy x 0.3 / 0.7.
    const Case cases[] = {
        {"slow climb", 600.0f, -10.0f, 30.714285f},
        {"sinking across the bottom edge", 1195.0f, 25.0f, 24.285715f},  // -25 by the fish rule first
        {"fast climb", 600.0f, -40.0f, -40.0f},
        {"fast dive", 600.0f, 45.0f, 45.0f},
    };
    const auto bird = PlayingCopy(BirdGenerator{});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sprite = Swimmer(800.0f, c.y, 70.0f, c.vy, 10.0f);
        bird->UpdateSprite(sprite);
        EXPECT_NEAR(sprite.velocity.y, c.expectedVy, 1e-4f);
        EXPECT_EQ(sprite.velocity.x, 70.0f);  // fast enough sideways: left alone
    }

    // maxSpeedX 80: a horizontal speed below 56 is drawn anew from 56..80 with its heading.
    auto slow = Swimmer(800.0f, 600.0f, -20.0f, 40.0f, 10.0f);
    bird->UpdateSprite(slow);
    EXPECT_FLOAT_EQ(slow.velocity.x, static_cast<float>(-(56.0 + Unit(0) * 24.0)));
    EXPECT_EQ(slow.halfWidth, -10.0f);
}

TEST_F(FishTest, GhostsStartAtRandomPhasesFadeAndReappearElsewhere) {
    const GhostGenerator ghosts;
    EXPECT_EQ(ghosts.transparency.Result(), 127);
    EXPECT_FLOAT_EQ(ghosts.phaseSpeed, 0.66f);
    EXPECT_EQ(ghosts.maxSpeedX, 50.0f);

    GhostGenerator setup;
    setup.count.StoredValue() = 6;
    SpriteArray array(setup.CloneAs<SpriteGenerator>(), context_);
    std::set<float> phases;
    for (const auto& sprite : array.Sprites()) phases.insert(sprite.phase);
    EXPECT_EQ(phases.size(), 6u);

    auto& ghost = array.Generator();
    ghost.clock.dt = 0.1f;
    auto sprite = Swimmer(800.0f, 600.0f, 10.0f, 0.0f);
    sprite.phase = 0.03f;
    sprite.phaseDir = -0.66f;
    ghost.UpdateSprite(sprite);  // falls below 0: respawned at a random place
    EXPECT_NE(sprite.position.x, 801.0f);
    EXPECT_EQ(sprite.phase, 0.0f);
    EXPECT_FLOAT_EQ(sprite.phaseDir, 0.66f);
    EXPECT_EQ(sprite.colour >> 24, 0u);
}

}  // namespace
