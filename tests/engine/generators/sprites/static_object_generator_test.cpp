// Static objects and flowers: placed at their centre point whatever the view, turned by their
// rotation, their bounding box as outline and hit area; flowers sway about their base. The
// centre of an object read from a document is the stored one; only an object made anew takes
// the centre of the picture it is made for.

#include <gtest/gtest.h>

#include <cmath>

#include "generators/sprites/flower_generator.h"
#include "engine/generators/generator_fixture.h"
#include "engine/generators/sprites/sprite_test_support.h"

namespace {

using namespace generator_test;

class StaticObjectTest : public GeneratorTest {
protected:
    // A 100 x 50 sprite (size 100, aspect 0.5) centred at (300, 200).
    static SpriteState Wide() {
        SpriteState sprite;
        sprite.aspect = 0.5f;
        return sprite;
    }
    static void CentreAt(StaticObjectGenerator& object, std::int32_t x, std::int32_t y) {
        object.placement.extra1.StoredValue() = x;
        object.placement.extra2.StoredValue() = y;
    }
    static std::array<std::int32_t, 4> Box(const StaticObjectGenerator& object) {
        return {object.placement.left.Value(), object.placement.right.Value(), object.placement.top.Value(),
                object.placement.bottom.Value()};
    }
};

TEST_F(StaticObjectTest, RotationTurnsTheSpriteAndTheBoundingBoxFollows) {
    struct Case {
        std::uint32_t rotation;
        std::array<std::int32_t, 4> box;  // left, right, top, bottom
        float rightY;                     // of the sprite's right axis
    };
    const Case cases[] = {
        {0, {250, 350, 175, 225}, 0.0f},
        {90, {275, 325, 150, 250}, -1.0f},  // 50 wide, 100 high; the right axis points up the screen
        {45, {246, 353, 146, 253}, -0.70711f},  // each reach 53.03, truncated toward zero
    };
    StaticObjectGenerator object;
    CentreAt(object, 300, 200);
    object.x1 = 0.1f;  // the view rectangle plays no part
    const auto playing = PlayingCopy(object);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        playing->rotation.StoredValue() = c.rotation;
        auto sprite = Wide();
        playing->InitSprite(sprite);
        EXPECT_EQ(sprite.position, (platform::math::Vector3{300.0f, 200.0f, 0.0f}));
        EXPECT_NEAR(sprite.right.y, c.rightY, 1e-5f);
        EXPECT_EQ(Box(*playing), c.box);
    }
    const auto quad = playing->GetScreenQuad();  // from the last box, 246..353 x 146..253
    const float expected[4][4] = {{246, 253, 0, 1}, {246, 146, 0, 0}, {353, 253, 1, 1}, {353, 146, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quad[i].x, expected[i][0]);
        EXPECT_EQ(quad[i].y, expected[i][1]);
        EXPECT_EQ(quad[i].z, 1.0f);
        EXPECT_EQ(quad[i].u, expected[i][2]);
        EXPECT_EQ(quad[i].v, expected[i][3]);
    }
}

TEST_F(StaticObjectTest, ObjectsStandStillAtTheirCentreAndShowHandlesWithTheirOutline) {
    StaticObjectGenerator object;
    CentreAt(object, 300, 200);
    object.count.StoredValue() = 3;
    object.scaleMin = 0.5f;
    object.scaleMax = 1.5f;
    const auto renderable = object.CreateObject(context_);
    auto& array = dynamic_cast<SpriteArray&>(*renderable);
    EXPECT_EQ(array.outlineMode, 1);
    const auto corners = [&] {
        std::vector<float> xy;
        for (const auto& vertex : Vertices(array)) xy.insert(xy.end(), {vertex.x, vertex.y});
        return xy;
    };
    UpdateAt(array, 0.1f);
    const auto first = corners();
    for (float t = 0.2f; t < 3.0f; t += 0.1f) UpdateAt(array, t);
    EXPECT_EQ(corners(), first);
    for (const auto& sprite : array.Sprites()) {
        EXPECT_EQ(sprite.position.x, 300.0f);
        EXPECT_EQ(sprite.position.y, 200.0f);
    }
    EXPECT_NE(array.Sprites()[0].halfWidth, array.Sprites()[1].halfWidth);  // only their scale differs
}

TEST_F(StaticObjectTest, TheCentreIsTheStoredOneOrThePictureMiddleForANewObject) {
    StaticObjectGenerator stored;
    CentreAt(stored, 300, 200);
    const auto bytes = RecordBytes(stored);
    UsePicture(1601, 1201);  // a layer published before the document is read changes nothing
    const auto read = ReadAs<StaticObjectGenerator>(bytes);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->placement.extra1.Value(), 300);
    EXPECT_EQ(read->placement.extra2.Value(), 200);

    const StaticObjectGenerator fresh(context_.placement);
    EXPECT_EQ(fresh.placement.extra1.Value(), 800);  // 1601 / 2, rounded down
    EXPECT_EQ(fresh.placement.extra2.Value(), 600);
    const FlowerGenerator flower(context_.placement);
    EXPECT_EQ(flower.placement.extra1.Value(), 800);
    EXPECT_EQ(flower.RecordVersion(), FlowerGenerator::kCurrentVersion);
}

TEST_F(StaticObjectTest, HitTestMapsTheWindowPointIntoTheBoundingBox) {
    context_.placement.rectangle = {{{0, 600, 0, 0, 1}, {0, 0, 0, 0, 0}, {800, 600, 0, 1, 1}, {800, 0, 0, 1, 0}}};
    context_.placement.scaleX = 1.0f;
    context_.placement.scaleY = 1.0f;
    StaticObjectGenerator object;
    CentreAt(object, 300, 200);
    const auto renderable = object.CreateObject(context_);  // box 250..350 x 150..250 at aspect 1, size 100
    EXPECT_TRUE(renderable->HitTest(150, 100));   // half the picture's pixels: (300, 200)
    EXPECT_TRUE(renderable->HitTest(125, 75));    // the corner (250, 150)
    EXPECT_FALSE(renderable->HitTest(100, 100));  // (200, 200)
    EXPECT_FALSE(StaticObjectGenerator{}.HitTest(0, 0));  // attached to no picture
}

// A flower leans with the sign of sin(clock): at +1 with a sway of 20 degrees the slope is
// 1 / tan 70 = 0.36397, up = (0.36397, 1) turned by the rotation, and the centre moves by the
// slope x half the height against the right axis: left when upright, down the screen when turned
// by 90 degrees (right axis (0, -1), up (1, -0.36397)). At -1 it mirrors.
TEST_F(StaticObjectTest, AFlowerLeansTheWayItsWaveGoes) {
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kSlope = 0.36397f;
    struct Case {
        std::uint32_t rotation;
        float clock;
        float upX, upY;
        float shiftX, shiftY;  // of the centre from (300, 200), in half heights
    };
    const Case cases[] = {
        {0, kHalfPi, kSlope, 1.0f, -kSlope, 0.0f},
        {0, 3.0f * kHalfPi, -kSlope, 1.0f, kSlope, 0.0f},
        {90, kHalfPi, 1.0f, -kSlope, 0.0f, kSlope},
        {90, 3.0f * kHalfPi, 1.0f, kSlope, 0.0f, -kSlope},
    };
    FlowerGenerator setup;
    CentreAt(setup, 300, 200);
    setup.sway = 20.0f;
    const auto flower = PlayingCopy(setup);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << ", clock " << c.clock);
        flower->rotation.StoredValue() = c.rotation;
        auto sprite = Wide();
        flower->InitSprite(sprite);
        flower->clock.now = c.clock;
        flower->UpdateSprite(sprite);
        EXPECT_NEAR(sprite.up.x, c.upX, 1e-5f);
        EXPECT_NEAR(sprite.up.y, c.upY, 1e-5f);
        EXPECT_NEAR(sprite.position.x, 300.0f + c.shiftX * sprite.halfHeight, 1e-3f);
        EXPECT_NEAR(sprite.position.y, 200.0f + c.shiftY * sprite.halfHeight, 1e-3f);
    }
}

TEST_F(StaticObjectTest, FlowersSwayTogetherAboutTheirBaseWithTheBoxLeftAsSpawned) {
    for (const std::uint32_t rotation : {0u, 90u}) {
        SCOPED_TRACE(rotation);
        FlowerGenerator setup;
        CentreAt(setup, 300, 200);
        setup.rotation.StoredValue() = rotation;
        setup.sway = 20.0f;
        setup.count.StoredValue() = 2;
        const auto renderable = setup.CreateObject(context_);
        auto& array = dynamic_cast<SpriteArray&>(*renderable);
        auto& flower = dynamic_cast<FlowerGenerator&>(array.Generator());
        const auto box = Box(flower);
        const auto base = array.Sprites()[0].position + array.Sprites()[0].halfHeight * array.Sprites()[0].up;
        float leaned = 0.0f;
        for (int frame = 1; frame <= 60; ++frame) {
            UpdateAt(array, static_cast<float>(frame) / 30.0f);
            for (const auto& sprite : array.Sprites()) {
                const auto bottom = sprite.position + sprite.halfHeight * sprite.up;
                EXPECT_NEAR(bottom.x, base.x, 1e-3f);
                EXPECT_NEAR(bottom.y, base.y, 1e-3f);
                EXPECT_EQ(sprite.up, array.Sprites()[0].up);  // in step
            }
            leaned = std::max(leaned, std::fabs(array.Sprites()[0].position.x - 300.0f) +
                                          std::fabs(array.Sprites()[0].position.y - 200.0f));
        }
        EXPECT_GT(leaned, 5.0f);
        EXPECT_EQ(Box(flower), box);
    }
}

}  // namespace
