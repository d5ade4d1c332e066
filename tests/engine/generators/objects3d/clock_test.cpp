// The clock: the hands' angles for a time of day, the dial held at the centre at its size with
// the placement box kept in step, the hands turning with the local time whatever the generator's
// speed, and the dial picture following its link.

#include <gtest/gtest.h>

#include <cmath>

#include "document/resource_resolver.h"
#include "engine/generators/generator_fixture.h"
#include "generators/objects3d/clock_generator.h"
#include "generators/objects3d/object3d_array.h"
#include "generators/objects3d/object_math.h"

namespace {

using namespace generator_test;
using namespace platform::math;
using Hand = HandAnimator::Hand;

crt::LocalTimeOfDay At(int hours, int minutes, int seconds) { return {hours, minutes, seconds}; }

TEST(ClockHands, AnglesFollowTheTimeOfDay) {
    struct Case {
        crt::LocalTimeOfDay time;
        float hour;
        float minute;
    };
    const Case cases[] = {
        {At(3, 0, 0), 90.0f, 0.0f},
        {At(15, 30, 0), 105.0f, 180.0f},
        {At(10, 7, 30), 303.5f, 45.0f},
        {At(0, 0, 0), 0.0f, 0.0f},
        {At(23, 59, 60), 359.5f, 360.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time.hours) + ":" + std::to_string(c.time.minutes) + ":" +
                     std::to_string(c.time.seconds));
        EXPECT_FLOAT_EQ(HandAnimator::AngleAt(Hand::Hour, c.time), c.hour);
        EXPECT_FLOAT_EQ(HandAnimator::AngleAt(Hand::Minute, c.time), c.minute);
    }
}

class ClockTest : public GeneratorTest {
protected:
    void SetUp() override {
        GeneratorTest::SetUp();
        UsePicture(1001, 601);
    }

    // A clock of the given size on the 1001 x 601 picture, reading the time from `now_`.
    std::unique_ptr<Object3dArray> Clock(std::uint32_t size = 400, std::uint32_t speed = 50) {
        ClockGenerator clock(context_.placement);
        clock.size.StoredValue() = size;
        clock.speed.StoredValue() = speed;
        clock.localTime = [this] { return now_; };
        return std::make_unique<Object3dArray>(clock.CloneAs<Object3dGenerator>(), context_);
    }

    static ClockGenerator& Generator(Object3dArray& array) { return static_cast<ClockGenerator&>(array.Generator()); }

    // Where the tip of a hand (the disc's edge at twelve o'clock) lands, in picture pixels.
    static Vector3 HandTip(const Object3dArray& array, Hand hand) {
        const FrameNode& frame = *array.Instances()[0]->children[hand == Hand::Hour ? 0 : 1];
        return TransformCoord({0.0f, 0.0f, 50.0f}, frame.matrix);
    }

    std::optional<crt::LocalTimeOfDay> now_ = At(3, 0, 0);
};

void ExpectAt(Vector3 actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 0.05f);
    EXPECT_NEAR(actual.y, y, 0.05f);
}

TEST_F(ClockTest, NewClockStandsAtThePictureCentre) {
    const ClockGenerator clock(context_.placement);
    EXPECT_EQ(clock.placement.extra1.Value(), 500);
    EXPECT_EQ(clock.placement.extra2.Value(), 300);
    EXPECT_EQ(clock.size.Value(), 400u);  // picture pixels across
    EXPECT_EQ(clock.count.Value(), 1u);
}

// One mesh unit is size / 100 pixels: the hour hand's tip reaches 25 units from the centre and
// the minute hand's 32, turning clockwise from twelve o'clock.
TEST_F(ClockTest, HandsPointAtTheTimeOfDayAroundTheCentre) {
    auto array = Clock(400);
    UpdateAt(*array, 0.1f);
    ExpectAt(HandTip(*array, Hand::Hour), 600.0f, 300.0f);
    ExpectAt(HandTip(*array, Hand::Minute), 500.0f, 172.0f);

    now_ = At(10, 7, 30);  // hour hand at 303.5 degrees, minute hand at 45
    UpdateAt(*array, 0.2f);
    const auto onDial = [](float reach, float degrees) {
        const float radians = objects3d::Radians(degrees);
        return Vector3{500.0f + reach * std::sin(radians), 300.0f - reach * std::cos(radians), 0.0f};
    };
    const Vector3 hour = onDial(100.0f, 303.5f);
    const Vector3 minute = onDial(128.0f, 45.0f);
    ExpectAt(HandTip(*array, Hand::Hour), hour.x, hour.y);
    ExpectAt(HandTip(*array, Hand::Minute), minute.x, minute.y);
}

// The hands read the wall clock, not the generator's clock.
TEST_F(ClockTest, SpeedHasNoEffectOnTheHands) {
    auto array = Clock(400, 0);
    UpdateAt(*array, 0.1f);
    ExpectAt(HandTip(*array, Hand::Hour), 600.0f, 300.0f);
    now_ = At(9, 0, 0);
    UpdateAt(*array, 0.2f);
    ExpectAt(HandTip(*array, Hand::Hour), 400.0f, 300.0f);
}

// A frame in which the time cannot be read shows the hands where they were.
TEST_F(ClockTest, HandKeepsItsLastAngleWhenTheTimeCannotBeRead) {
    auto array = Clock(400);
    UpdateAt(*array, 0.1f);
    now_ = std::nullopt;
    for (float time : {0.2f, 0.3f}) {
        UpdateAt(*array, time);
        ExpectAt(HandTip(*array, Hand::Hour), 600.0f, 300.0f);
    }
}

// The box follows the centre and the size, whatever edges the document held: the size is bound
// when the dial is made, and a moved centre moves the whole clock.
TEST_F(ClockTest, PlacementBoxFollowsCentreAndSize) {
    ClockGenerator clock(context_.placement);
    clock.size.StoredValue() = 401;
    clock.placement.left.StoredValue() = 1;
    clock.placement.right.StoredValue() = 2;
    clock.placement.top.StoredValue() = 3;
    clock.placement.bottom.StoredValue() = 4;
    clock.localTime = [this] { return now_; };
    Object3dArray array(clock.CloneAs<Object3dGenerator>(), context_);
    const RectangleParam& box = Generator(array).placement;
    EXPECT_EQ(box.left.Value(), 300);
    EXPECT_EQ(box.right.Value(), 700);
    EXPECT_EQ(box.top.Value(), 100);
    EXPECT_EQ(box.bottom.Value(), 500);
    const auto& dial = static_cast<const DialAnimator&>(*array.Instances()[0]->animator);
    EXPECT_EQ(dial.scale, Scaling(401.0f, 401.0f, 401.0f));

    Generator(array).placement.extra1.SetValue(700);
    EXPECT_EQ(box.left.Value(), 500);
    EXPECT_EQ(box.right.Value(), 900);
    UpdateAt(array, 0.1f);
    ExpectAt(HandTip(array, Hand::Hour), 800.25f, 300.0f);

    Generator(array).size.SetValue(201);
    EXPECT_EQ(box.left.Value(), 600);
    EXPECT_EQ(box.bottom.Value(), 400);
}

TEST_F(ClockTest, ChangingTheDialPictureRebuildsTheDial) {
    constexpr std::int32_t kDial = 71;  // the shared library's clock dial and hands pictures
    constexpr std::int32_t kHands = 72;
    ResourceRecord record;
    ResourceResolver resources(record, device_.get());
    context_.resources = &resources;
    auto array = Clock();
    const auto picture = [&](std::int32_t number) {
        const auto& set = resources.Pictures(PictureLink(number, u"common_res.dll").Key());
        return set.Empty() ? nullptr : set.textures.front();
    };
    ASSERT_NE(picture(kDial), nullptr);
    EXPECT_EQ(array->Parts()[0]->texture, picture(kDial));
    EXPECT_EQ(array->Parts()[1]->texture, picture(kHands));
    EXPECT_GT(array->Parts()[0]->indexedPrimitiveCount, 0u);

    PictureLink& dial = Generator(*array).image;
    dial.stamp = kHands;
    dial.Notify(nullptr);
    EXPECT_EQ(array->Parts()[0]->texture, picture(kHands));
    EXPECT_EQ(array->Parts()[0]->instances.size(), 1u);
    context_.resources = nullptr;
}

}  // namespace
