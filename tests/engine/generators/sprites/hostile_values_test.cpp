// Damaged or hostile settings in the new sprite generators: non-finite and huge speeds, sizes,
// scales, phases and rectangles, flat beams, a view of no size and turns of every degree. Each
// plays a second of frames without crashing, hanging or undefined arithmetic (the sanitizer
// build runs these too); a spoiled phase or view still draws every vertex near the picture, and
// the families whose rules keep sprites in a place keep them there.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <span>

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
using Settings = std::span<const std::pair<const char*, Spoil>>;

// Settings every sprite generator has, spoiled one way each. These steer only the phase or shrink
// the view to a point, and the generators' rules hold every sprite near the view through them.
const std::pair<const char*, Spoil> kSteeringSettings[] = {
    {"view of no size", [](SpriteGenerator& g) { g.x0 = g.x1 = g.y0 = g.y1 = 0.5f; }},
    {"infinite phase speed", [](SpriteGenerator& g) { g.phaseSpeed = kInfinity; }},
    {"NaN phase bounds", [](SpriteGenerator& g) { g.phaseMin = g.phaseMax = kNaN; }},
};
// These reach the geometry as the arithmetic has them, so sprites may stand at a NaN or billions
// of pixels away, which the rasteriser drops or clips; they only have to play.
const std::pair<const char*, Spoil> kGeometrySettings[] = {
    {"NaN rectangle", [](SpriteGenerator& g) { g.x0 = g.y1 = kNaN; }},
    {"infinite rectangle", [](SpriteGenerator& g) { g.x1 = kInfinity, g.y0 = -kInfinity; }},
    {"huge size", [](SpriteGenerator& g) { g.size.StoredValue() = 0xFFFFFFFFu; }},
    {"NaN scale", [](SpriteGenerator& g) { g.scaleMin = g.scaleMax = kNaN; }},
    {"infinite scale", [](SpriteGenerator& g) { g.scaleMax = kInfinity; }},
    {"huge speed", [](SpriteGenerator& g) { g.speed.StoredValue() = 0xFFFFFFFFu; }},
};

struct Family {
    const char* name;
    std::unique_ptr<SpriteGenerator> (*make)();
    Spoil spoilOwn;  // spoils settings only this family has
};

template <class G>
std::unique_ptr<SpriteGenerator> Make() {
    return std::make_unique<G>();
}

template <class G>
Spoil SpoilOwn(void (*spoil)(G&)) {
    return [spoil](SpriteGenerator& g) { spoil(static_cast<G&>(g)); };
}

const Family kFamilies[] = {
    {"fish", Make<FishGenerator>, SpoilOwn<FishGenerator>([](FishGenerator& g) { g.maxSpeedX = kNaN, g.maxSpeedY = kInfinity; })},
    {"bird", Make<BirdGenerator>, SpoilOwn<BirdGenerator>([](BirdGenerator& g) { g.maxSpeedX = -kInfinity, g.maxSpeedY = kNaN; })},
    {"ghost", Make<GhostGenerator>, SpoilOwn<GhostGenerator>([](GhostGenerator& g) { g.maxSpeedX = 3e38f; })},
    {"sparkle", Make<SparkleGenerator>, [](SpriteGenerator&) {}},
    {"fog", Make<FogGenerator>, SpoilOwn<FogGenerator>([](FogGenerator& g) { g.maxSpeedX = kInfinity, g.maxSpeedY = kNaN; })},
    {"god ray", Make<GodRayGenerator>, SpoilOwn<GodRayGenerator>([](GodRayGenerator& g) { g.tilt.StoredValue() = 180; })},
    {"grass", Make<GrassGenerator>, SpoilOwn<GrassGenerator>([](GrassGenerator& g) { g.sway = kNaN; })},
    {"static object", Make<StaticObjectGenerator>, SpoilOwn<StaticObjectGenerator>([](StaticObjectGenerator& g) {
         g.rotation.StoredValue() = 0xFFFFFFFFu;
         g.placement.extra1.StoredValue() = std::numeric_limits<std::int32_t>::min();
     })},
    {"flower", Make<FlowerGenerator>, SpoilOwn<FlowerGenerator>([](FlowerGenerator& g) { g.sway = kInfinity; })},
};

// With its own settings and then each common one spoiled, every family plays its second of
// frames: a crash, a hang or a report of the sanitizer build fails it.
TEST_F(HostileValues, EveryFamilyPlaysThroughSpoiledSettings) {
    for (const Family& family : kFamilies) {
        for (const Settings settings : {Settings(kSteeringSettings), Settings(kGeometrySettings)}) {
            for (const auto& [what, spoil] : settings) {
                SCOPED_TRACE(std::string(family.name) + ", " + what);
                auto generator = family.make();
                family.spoilOwn(*generator);
                spoil(*generator);
                Play(*generator);
            }
        }
    }
}

// Every vertex stays a finite point near the picture (a NaN fails every comparison). Sane
// settings keep sprites within a few picture sizes of it; a million pixels is far beyond that yet
// well short of where floats stop holding whole pixels (2^24), so a spoiled value that leaks
// into the geometry (a NaN, an infinity, a division by a view of no size) fails it.
TEST_F(HostileValues, SpoiledPhaseOrViewKeepsEveryVertexNearThePicture) {
    constexpr float kReach = 1e6f;  // picture pixels beyond each edge
    for (const Family& family : kFamilies) {
        for (const auto& [what, spoil] : kSteeringSettings) {
            SCOPED_TRACE(std::string(family.name) + ", " + what);
            auto generator = family.make();
            spoil(*generator);
            const auto array = Play(*generator);
            const auto vertices = Vertices(*array);
            ASSERT_EQ(vertices.size(), 20u);
            for (const SpriteVertex& v : vertices) {
                EXPECT_TRUE(std::isfinite(v.z)) << v.z;
                EXPECT_TRUE(v.x >= -kReach && v.x <= kPictureWidth + kReach) << v.x;
                EXPECT_TRUE(v.y >= -kReach && v.y <= kPictureHeight + kReach) << v.y;
            }
        }
    }
}

TEST_F(HostileValues, AnEnormousCountMakesNoSprites) {
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        auto generator = family.make();
        family.spoilOwn(*generator);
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
