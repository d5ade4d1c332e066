// Damaged or hostile settings in the new sprite generators: non-finite and huge speeds, sizes,
// scales, phases and rectangles, flat beams, a view of no size and turns of every degree. Each
// plays a second of frames without crashing, hanging or undefined arithmetic (the sanitizer
// build runs these too), and the families whose rules keep sprites in a place keep them there.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/flower_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/grass_generator.h"
#include "generators/sprites/sparkle_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"

namespace {

using namespace generator_test;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class HostileValues : public GeneratorTest {
protected:
    // Plays 30 frames of `generator` with 5 sprites and returns the array.
    std::unique_ptr<SpriteArray> Play(SpriteGenerator& generator) {
        generator.count.StoredValue() = 5;
        auto array = std::make_unique<SpriteArray>(generator.CloneAs<SpriteGenerator>(), context_);
        for (int frame = 1; frame <= 30; ++frame) UpdateAt(*array, static_cast<float>(frame) / 30.0f);
        return array;
    }
};

using Spoil = std::function<void(SpriteGenerator&)>;

// Settings every sprite generator has, spoiled one way each.
const std::pair<const char*, Spoil> kSpoiledSettings[] = {
    {"NaN rectangle", [](SpriteGenerator& g) { g.x0 = g.y1 = kNaN; }},
    {"infinite rectangle", [](SpriteGenerator& g) { g.x1 = kInfinity, g.y0 = -kInfinity; }},
    {"view of no size", [](SpriteGenerator& g) { g.x0 = g.x1 = g.y0 = g.y1 = 0.5f; }},
    {"huge size", [](SpriteGenerator& g) { g.size.StoredValue() = 0xFFFFFFFFu; }},
    {"NaN scale", [](SpriteGenerator& g) { g.scaleMin = g.scaleMax = kNaN; }},
    {"infinite scale", [](SpriteGenerator& g) { g.scaleMax = kInfinity; }},
    {"infinite phase speed", [](SpriteGenerator& g) { g.phaseSpeed = kInfinity; }},
    {"NaN phase bounds", [](SpriteGenerator& g) { g.phaseMin = g.phaseMax = kNaN; }},
    {"huge speed", [](SpriteGenerator& g) { g.speed.StoredValue() = 0xFFFFFFFFu; }},
};

const std::pair<const char*, std::function<std::unique_ptr<SpriteGenerator>()>> kFamilies[] = {
    {"fish", [] { auto g = std::make_unique<FishGenerator>(); g->maxSpeedX = kNaN; g->maxSpeedY = kInfinity; return g; }},
    {"bird", [] { auto g = std::make_unique<BirdGenerator>(); g->maxSpeedX = -kInfinity; g->maxSpeedY = kNaN; return g; }},
    {"ghost", [] { auto g = std::make_unique<GhostGenerator>(); g->maxSpeedX = 3e38f; return g; }},
    {"sparkle", [] { return std::make_unique<SparkleGenerator>(); }},
    {"fog", [] { auto g = std::make_unique<FogGenerator>(); g->maxSpeedX = kInfinity; g->maxSpeedY = kNaN; return g; }},
    {"god ray", [] { auto g = std::make_unique<GodRayGenerator>(); g->tilt.StoredValue() = 180; return g; }},
    {"grass", [] { auto g = std::make_unique<GrassGenerator>(); g->sway = kNaN; return g; }},
    {"static object", [] {
         auto g = std::make_unique<StaticObjectGenerator>();
         g->rotation.StoredValue() = 0xFFFFFFFFu;
         g->placement.extra1.StoredValue() = std::numeric_limits<std::int32_t>::min();
         return g;
     }},
    {"flower", [] { auto g = std::make_unique<FlowerGenerator>(); g->sway = kInfinity; return g; }},
};

TEST_F(HostileValues, EveryFamilyPlaysThroughSpoiledSettings) {
    for (const auto& [family, make] : kFamilies) {
        for (const auto& [what, spoil] : kSpoiledSettings) {
            SCOPED_TRACE(std::string(family) + ", " + what);
            auto generator = make();
            spoil(*generator);
            const auto array = Play(*generator);
            EXPECT_EQ(array->Sprites().size(), 5u);
            EXPECT_EQ(array->vertexCount, 20u);
        }
    }
}

TEST_F(HostileValues, AnEnormousCountMakesNoSprites) {
    for (const auto& [family, make] : kFamilies) {
        SCOPED_TRACE(family);
        auto generator = make();
        generator->count.StoredValue() = 0xFFFFFFFFu;
        SpriteArray array(generator->CloneAs<SpriteGenerator>(), context_);
        EXPECT_TRUE(array.Sprites().empty());
        UpdateAt(array, 0.1f);
    }
}

TEST_F(HostileValues, FishInAViewOfNoSizeStayAtItsPoint) {
    FishGenerator fish;
    fish.x0 = fish.x1 = 0.5f;  // the single point (800, 600)
    fish.y0 = fish.y1 = 0.5f;
    const auto array = Play(fish);
    for (const auto& sprite : array->Sprites()) {
        // Out sideways by at most a body and a frame's travel before turning back.
        EXPECT_LE(std::fabs(sprite.position.x - 800.0f), std::fabs(sprite.halfWidth) + 80.0f / 30.0f + 1e-3f);
        EXPECT_LE(std::fabs(sprite.position.y - 600.0f), sprite.halfHeight + 50.0f / 30.0f + 1e-3f);
    }
}

TEST_F(HostileValues, SwayOfNaNStandsBladesAndFlowersUpright) {
    GrassGenerator grass;
    grass.sway = kNaN;
    FlowerGenerator flower;
    flower.sway = kNaN;
    for (SpriteGenerator* generator : {static_cast<SpriteGenerator*>(&grass), static_cast<SpriteGenerator*>(&flower)}) {
        const auto array = Play(*generator);
        for (const auto& sprite : array->Sprites()) {
            EXPECT_EQ(sprite.up.x, 0.0f);
            EXPECT_TRUE(std::isfinite(sprite.position.x));
        }
    }
}

}  // namespace
