// What the screen effects compute for their programs: the effect clock, the waves' direction
// vectors and constants, the light's brightness curves and flicker noise, the background copy's
// offset. Expected values are worked out by hand in the precisions the effects use.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/background_copy_effect.h"
#include "effects/light_effect.h"
#include "effects/waves_effect.h"
#include "effects/flicker_noise.h"

namespace {

// --- Effect clock

TEST(EffectClock, StepsAreScaledBySpeedAndALongStallCountsAsTwoTenths) {
    WavesEffect waves;  // speed 25
    waves.Tick(5.0f);  // the first step starts from time 0: 5 s count as 0.2 s
    EXPECT_FLOAT_EQ(waves.clock.dt, 0.2f * 25.0f);
    EXPECT_FLOAT_EQ(waves.clock.now, 5.0f);
    waves.Tick(5.1f);
    EXPECT_NEAR(waves.clock.now, 7.5f, 1e-4f);
    EXPECT_FLOAT_EQ(waves.clock.lastTime, 5.1f);
    waves.Tick(4.1f);  // a step back in time is taken as it is
    EXPECT_NEAR(waves.clock.dt, -25.0f, 1e-4f);
    EXPECT_NEAR(waves.clock.now, -17.5f, 1e-3f);
}

TEST(EffectClock, SpeedZeroFreezesTheClock) {
    LightEffect light;
    light.speed.SetValue(0);
    for (const float time : {0.1f, 0.15f, 3.0f}) light.Tick(time);
    EXPECT_EQ(light.clock.now, 0.0f);
    EXPECT_EQ(light.clock.lastTime, 3.0f);
}

// --- Waves

struct DirectionCase {
    std::uint32_t angle;
    std::int32_t normalMode;
    double degrees;  // the heading the vectors should show
};

// "direction" = (-cos a, sin a); "direction_n" = (sin a, cos a) in mode 0, "direction" otherwise.
TEST(WavesFX, DirectionsFollowTheHeadingInBothNormalModes) {
    const DirectionCase cases[] = {{0, 0, 0}, {0, 1, 0}, {45, 0, 45}, {45, 1, 45}, {90, 0, 90},
                                   {90, 1, 90}, {400, 0, 40}, {400, 1, 40}, {270, 0, 270}};
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.angle) + " mode " + std::to_string(c.normalMode));
        WavesEffect waves;
        waves.angle.SetValue(c.angle);
        waves.normalMode.SetValue(c.normalMode);
        const double a = c.degrees * std::numbers::pi / 180.0;
        const auto constants = waves.ShaderConstants();
        EXPECT_NEAR(constants.direction[0], -std::cos(a), 1e-6);
        EXPECT_NEAR(constants.direction[1], std::sin(a), 1e-6);
        const double nx = c.normalMode == 0 ? std::sin(a) : -std::cos(a);
        const double ny = c.normalMode == 0 ? std::cos(a) : std::sin(a);
        EXPECT_NEAR(constants.directionN[0], nx, 1e-6);
        EXPECT_NEAR(constants.directionN[1], ny, 1e-6);
    }
}

// The turn for heading 0 is a single-precision 2 pi, a little short of the true one.
TEST(WavesFX, HeadingZeroKeepsTheSinglePrecisionResidue) {
    const WavesEffect waves;
    const auto constants = waves.ShaderConstants();
    EXPECT_EQ(constants.direction[0], -1.0f);
    EXPECT_NEAR(constants.direction[1], -1.7484555e-7f, 1e-12f);
    EXPECT_NEAR(constants.directionN[0], -1.7484555e-7f, 1e-12f);
    EXPECT_EQ(constants.directionN[1], 1.0f);
}

TEST(WavesFX, DefaultsGiveAmplitudeFrequencyAndTime) {
    WavesEffect waves;
    waves.clock.now = 10.0f;
    auto constants = waves.ShaderConstants();
    EXPECT_FLOAT_EQ(constants.amplitude, 0.0125f);
    EXPECT_FLOAT_EQ(constants.frequency, 38.46154f);
    EXPECT_EQ(constants.time, 0.79999995f);
    waves.wavelength.SetValue(0);
    waves.amplitude.SetValue(0);
    constants = waves.ShaderConstants();
    EXPECT_NEAR(constants.frequency, 1000.0f, 1e-3f);
    EXPECT_EQ(constants.amplitude, 0.0f);
}

TEST(WavesFX, ACopyHasItsOwnObserversAndVectors) {
    WavesEffect original;
    const auto copy = original.Clone();
    auto& waves = static_cast<WavesEffect&>(*copy);
    waves.angle.SetValue(90);
    EXPECT_NEAR(waves.ShaderConstants().direction[1], 1.0f, 1e-6f);
    EXPECT_NEAR(original.ShaderConstants().direction[0], -1.0f, 1e-6f) << "the original keeps heading 0";
    original.normalMode.SetValue(1);
    EXPECT_NEAR(original.ShaderConstants().directionN[0], -1.0f, 1e-6f);
    EXPECT_NEAR(waves.ShaderConstants().directionN[0], 1.0f, 1e-6f) << "the copy keeps mode 0";
}

// --- Light

TEST(FlickerNoise, LatticeValuesWrapTheirIntegerArithmetic) {
    EXPECT_NEAR(LatticeValue(0), -0.28179098, 1e-8);
    EXPECT_NEAR(LatticeValue(1), -0.22637305, 1e-8);
    EXPECT_NEAR(LatticeValue(2), 0.29363288, 1e-8);
    for (const std::int32_t n : {INT32_MIN, -1, 123456789, INT32_MAX}) {
        const double value = LatticeValue(n);
        EXPECT_GT(value, -1.0) << n;
        EXPECT_LE(value, 1.0) << n;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(TwoOctaveNoise(0.0, 75.0, 0.5)), -0.42268649f);
    EXPECT_TRUE(std::isfinite(ValueNoise(1e30))) << "far outside the integer range";
}

struct LightCase {
    std::int32_t mode;
    float clock;
    float brightness;
};

TEST(LightFX, BrightnessAtClockZeroAndOneInEveryMode) {
    const LightCase cases[] = {
        {0, 0.0f, 0.5f},         {1, 0.0f, 0.0f},         {2, 0.0f, 0.28865677f},
        {0, 1.0f, 0.59933466f},  {1, 1.0f, 1.0f},         {2, 1.0f, 0.29214656f},
        {-3, 1.0f, 0.59933466f}, {7, 1.0f, 0.29214656f},  {-3, 0.0f, 0.5f},
        {7, 0.0f, 0.28865677f},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " clock " + std::to_string(c.clock));
        LightEffect light;
        light.mode.SetValue(c.mode);
        light.clock.now = c.clock;
        EXPECT_FLOAT_EQ(light.Brightness(), c.brightness);
        EXPECT_FLOAT_EQ(light.Multiplier(), 0.39999998f * c.brightness);
        light.intensity.SetValue(0);
        EXPECT_EQ(light.Multiplier(), 0.0f);
    }
}

TEST(LightFX, MultiplierAtClockZeroWithTheDefaults) {
    LightEffect light;
    EXPECT_FLOAT_EQ(light.Multiplier(), 0.19999999f);
    light.mode.SetValue(2);
    EXPECT_FLOAT_EQ(light.Multiplier(), 0.11546271f);
}

// --- Background copy

TEST(BackgroundCopyOffset, PositionOverPictureSizePlusAWholePictureForEachBias) {
    BackgroundCopyEffect copy;
    copy.area.extra1.StoredValue() = 400;
    copy.area.extra2.StoredValue() = 300;
    EXPECT_EQ(copy.Offset(1600, 1200), (std::array{0.25f, 0.25f}));
    copy.offsetBiasY.SetValue(1);
    EXPECT_EQ(copy.Offset(1600, 1200), (std::array{0.25f, 1.25f}));
    copy.offsetBiasX.SetValue(-2);
    EXPECT_EQ(copy.Offset(1600, 1200), (std::array{1.25f, 1.25f}));
    copy.offsetBiasY.SetValue(0);
    copy.offsetBiasX.SetValue(0);
    EXPECT_EQ(copy.Offset(0, 0), (std::array{0.0f, 0.0f})) << "a picture without a size";
}

}  // namespace
