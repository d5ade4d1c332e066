// Butterflies: where a new one starts, how the body and wings move on the generator's clock, the
// edge rules and random decisions, and the size acting on every living butterfly.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/generators/generator_fixture.h"
#include "generators/objects3d/butterfly_animators.h"
#include "generators/objects3d/butterfly_generator.h"
#include "generators/objects3d/object3d_array.h"
#include "generators/objects3d/object_math.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace generator_test;
using namespace platform::math;

// A smoothed value steps towards its target and stops there; aiming keeps the rate's magnitude
// unless given a new one, and points it at the target.
TEST(SmoothedValueSteps, StepStopsAtTheTargetAndAimPointsTheRateAtIt) {
    SmoothedValue value{50.0f, 50.0f, 250.0f};
    value.Step(1.0f);
    EXPECT_EQ(value.value, 50.0f);
    value.Aim(-190.0f, 0.0f);
    EXPECT_EQ(value.rate, -250.0f);
    value.Step(0.5f);
    EXPECT_EQ(value.value, -75.0f);
    value.Step(0.5f);
    EXPECT_EQ(value.value, -190.0f) << "past the target";
    value.Aim(-190.0f, 350.0f);
    EXPECT_EQ(value.rate, -350.0f) << "a target not above the value counts as below";
    value.Aim(0.0f, 0.0f);
    EXPECT_EQ(value.rate, 350.0f);
}

class ButterflyTest : public GeneratorTest {
protected:
    std::unique_ptr<Object3dArray> Butterflies(std::uint32_t count, std::uint32_t speed = 50) {
        ButterflyGenerator butterflies;
        butterflies.count.StoredValue() = count;
        butterflies.speed.StoredValue() = speed;
        return std::make_unique<Object3dArray>(butterflies.CloneAs<Object3dGenerator>(), context_);
    }

    static ButterflyAnimator& Body(Object3dArray& array, std::size_t i = 0) {
        return static_cast<ButterflyAnimator&>(*array.Instances()[i]->animator);
    }
};

// The first three draws: x and y in the view, then the heading.
TEST_F(ButterflyTest, NewButterflyStartsAtARandomPointOfItsViewWithARandomHeading) {
    auto array = Butterflies(1);
    const auto& body = Body(*array);
    EXPECT_FLOAT_EQ(body.position.x, static_cast<float>(kPictureWidth * Unit(0)));
    EXPECT_FLOAT_EQ(body.position.y, static_cast<float>(kPictureHeight * Unit(1)));
    EXPECT_EQ(body.position.z, 0.0f);
    EXPECT_FLOAT_EQ(body.heading.value, static_cast<float>(360.0 * Unit(2)));
    EXPECT_EQ(body.heading.target, body.heading.value);
    EXPECT_EQ(crt::rand(), kDraws[3]);
}

TEST_F(ButterflyTest, SpeedZeroFreezesEverything) {
    auto array = Butterflies(1, 0);
    auto& body = Body(*array);
    const auto start = body.position;
    for (int frame = 1; frame <= 30; ++frame) UpdateAt(*array, 0.1f * static_cast<float>(frame));
    EXPECT_EQ(body.position, start);
    EXPECT_EQ(body.flap, 0.0f);
    EXPECT_EQ(body.lastDecision, 0.0f);
    EXPECT_EQ(crt::rand(), kDraws[3]) << "a decision was drawn";
}

// d = 0.05 per frame: 35, 70 (past the top: the wings turn down), then 56 less each frame. Each
// wing turns about the body's z axis by the flap, the right one mirrored in x, and the wings'
// cull order follows the side they are on.
TEST_F(ButterflyTest, WingsBeatUpToTheirLimitThenDown) {
    auto array = Butterflies(1);
    auto& body = Body(*array);
    const float expected[] = {35.0f, 70.0f, 14.0f, -42.0f};
    for (int frame = 0; frame < 4; ++frame) {
        UpdateAt(*array, 0.05f * static_cast<float>(frame + 1));
        EXPECT_NEAR(body.flap, expected[frame], 1e-3f) << "frame " << frame;
    }
    EXPECT_EQ(body.flapRate, -160.0f);  // down at 56 a frame: 7 x -160 x 0.05 degrees

    const FrameNode& root = *array->Instances()[0];
    const FrameNode& left = *root.children[0];
    const FrameNode& right = *root.children[1];
    EXPECT_FALSE(left.mirrored);
    EXPECT_TRUE(right.mirrored);
    const Vector3 tip{10.0f, 0.0f, 0.0f};
    const Vector3 bodyTip = TransformCoord(TransformCoord(tip, RotationZ(objects3d::Radians(body.flap))), root.matrix);
    const Vector3 leftTip = TransformCoord(tip, left.matrix);
    EXPECT_NEAR(leftTip.x, bodyTip.x, 1e-3f);
    EXPECT_NEAR(leftTip.y, bodyTip.y, 1e-3f);
    EXPECT_NEAR(leftTip.z, bodyTip.z, 1e-3f);
    const Vector3 turned = TransformCoord(tip, RotationZ(objects3d::Radians(body.flap)));
    const Vector3 mirrored = TransformCoord({-turned.x, turned.y, turned.z}, root.matrix);
    const Vector3 rightTip = TransformCoord(tip, right.matrix);
    EXPECT_NEAR(rightTip.x, mirrored.x, 1e-3f);
    EXPECT_NEAR(rightTip.y, mirrored.y, 1e-3f);
}

// At the picture's left edge a butterfly turns to fly right at full pace.
TEST_F(ButterflyTest, ButterflyLeftOfItsViewTurnsBackRight) {
    auto array = Butterflies(1);
    auto& body = Body(*array);
    body.position = {-10.0f, 600.0f, 0.0f};
    body.heading = {180.0f, 180.0f, 350.0f};
    UpdateAt(*array, 0.01f);
    EXPECT_EQ(body.heading.target, 0.0f);
    EXPECT_EQ(body.heading.rate, -350.0f);
    EXPECT_EQ(body.pace.target, 300.0f);
    EXPECT_GT(body.pace.rate, 0.0f);
}

TEST_F(ButterflyTest, SizeRescalesEveryLivingButterflyAtOnce) {
    auto array = Butterflies(3);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Body(*array, i).scale, Scaling(1.0f, 1.0f, 1.0f));
    array->Generator().size.SetValue(200);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Body(*array, i).scale, Scaling(2.0f, 2.0f, 2.0f));
}

// A seed whose first draw asks for a turn (3 or 4 out of 5), with the draws that follow it.
struct TurnDraws {
    std::uint32_t seed;
    int draws[4];
};

TurnDraws FindTurnSeed() {
    for (std::uint32_t seed = 2;; ++seed) {
        crt::srand(seed);
        TurnDraws found{seed, {}};
        for (int& draw : found.draws) draw = crt::rand();
        if (found.draws[0] % 5 >= 3) return found;
    }
}

// A butterfly flying straight on, ready for a decision: the decision draws which change, its
// direction (even: back), then the turn rate and then the target.
TEST_F(ButterflyTest, TurnDrawsTheRateBeforeTheTarget) {
    auto array = Butterflies(1);
    auto& body = Body(*array);
    body.position = {800.0f, 600.0f, 0.0f};
    body.heading = {10.0f, 10.0f, 350.0f};
    UpdateAt(*array, 0.1f);
    const TurnDraws turn = FindTurnSeed();
    crt::srand(turn.seed);
    UpdateAt(*array, 0.3f);
    const float rate = 50.0f + 300.0f * static_cast<float>(turn.draws[2]) / 32767.0f;
    const bool back = turn.draws[1] % 2 == 0;
    const float target = back ? 155.0f + 50.0f * static_cast<float>(turn.draws[3]) / 32767.0f
                              : -25.0f + 50.0f * static_cast<float>(turn.draws[3]) / 32767.0f;
    EXPECT_FLOAT_EQ(body.heading.target, target);
    EXPECT_FLOAT_EQ(std::fabs(body.heading.rate), rate);
    EXPECT_FLOAT_EQ(body.lastDecision, array->Generator().clock.now);

    // While it turns, a turn decision changes nothing but the time of the decision. The heading
    // is put far enough back that this frame's step does not reach the target.
    body.heading.value = body.heading.target - (body.heading.rate > 0.0f ? 200.0f : -200.0f);
    UpdateAt(*array, 0.5f);  // a quarter of a scaled second has not passed yet
    const SmoothedValue turning = body.heading;
    crt::srand(turn.seed);
    UpdateAt(*array, 0.6f);
    EXPECT_EQ(body.heading.target, turning.target);
    EXPECT_EQ(std::fabs(body.heading.rate), std::fabs(turning.rate));
    EXPECT_FLOAT_EQ(body.lastDecision, array->Generator().clock.now);
}

}  // namespace
