/*
 * Checks a parameter that keeps an integer value together with a derived result, value * scale +
 * offset, as a float or as a byte. The result has to follow a change of the value as well as a
 * change of the mapping, so each numeric case runs in both orders. Further tests bind controllers
 * to see that the result and the undo record are already up to date when observers are told, and
 * that a copy works on its own after the original is destroyed.
 */
#include "params/scaled_param.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

struct Mapping {
    std::uint32_t value;
    float scale;
    float offset;
};

// Checks the result whichever of value and mapping the owner sets first.
template <class Result>
void ExpectResult(const Mapping& m, Result expected)
{
    // One object gets its value before the mapping and the other after it; a result computed in
    // only one of the two setters would fail for one of them.
    ScaledParam<Result> valueFirst;
    valueFirst.SetValue(m.value);
    valueFirst.SetScale(m.scale, m.offset);
    ScaledParam<Result> mappingFirst;
    mappingFirst.SetScale(m.scale, m.offset);
    mappingFirst.SetValue(m.value);
    // Float results are compared with a tolerance of a few units in the last place, bytes exactly.
    if constexpr (std::is_same_v<Result, float>) {
        EXPECT_FLOAT_EQ(valueFirst.Result(), expected) << m.value;
        EXPECT_FLOAT_EQ(mappingFirst.Result(), expected) << m.value;
    } else {
        EXPECT_EQ(valueFirst.Result(), expected) << m.value;
        EXPECT_EQ(mappingFirst.Result(), expected) << m.value;
    }
}

TEST(ScaledParam, ByteResultIsTheLowByteOfTheTruncatedValue)
{
    struct Case {
        Mapping mapping;
        unsigned char expected;
    };
    // The float is first cut to a 32-bit integer and then to its low byte, without clamping: 300
    // is 0x12C, which leaves 0x2C, or 44. 4000000000 does not fit a signed 32-bit integer, and the
    // low byte of 0x80000000 is 0.
    const Case cases[] = {
        {{0, -2.55f, 255.0f}, 255},   // transparency 0 is opaque
        {{68, -2.55f, 255.0f}, 81},   // 81.6 truncates toward zero
        {{100, -2.55f, 255.0f}, 0},   // transparency 100 is clear
        {{300, 1.0f, 0.0f}, 44},      // 300 keeps its low byte
        {{0, 1.0f, -1.5f}, 255},      // -1.5 truncates to -1, low byte 0xFF
        {{4000000000u, 1.0f, 0.0f}, 0},  // beyond 32 bits: 0x80000000
    };
    for (const Case& c : cases) ExpectResult<unsigned char>(c.mapping, c.expected);
}

TEST(ScaledParam, FloatResultIsScaledAndOffset)
{
    struct Case {
        Mapping mapping;
        float expected;
    };
    const Case cases[] = {
        {{0, 3.0f, 0.0f}, 0.0f},
        {{50, 0.02f, 0.0f}, 1.0f},                 // default layer speed is real time
        {{4, 0.25f, 0.0f}, 1.0f},
        {{0x80000000u, 1.0f, 0.0f}, 2147483648.0f},  // converted as unsigned, never negative
        {{10, 2.0f, 0.5f}, 20.5f},
    };
    for (const Case& c : cases) ExpectResult<float>(c.mapping, c.expected);
}

struct ResultProbe {
    const ScaledParam<unsigned char>* param;
    std::vector<unsigned char> results;
    std::vector<std::uint32_t> undoValues;
    // Ignores the value it is handed and reads the parameter instead, to catch a result or undo
    // record that is updated only after the observers are told.
    void OnValue(std::uint32_t)
    {
        results.push_back(param->Result());
        undoValues.push_back(param->Undo().LastValue());
    }
};

TEST(ScaledParam, LaterObserverSeesTheNewResultAndUndoRecord)
{
    ScaledParam<unsigned char> transparency;
    // The mapping is set before binding, so the call made by Bind already sees 0 * -2.55 + 255 =
    // 255.
    transparency.SetScale(-2.55f, 255.0f);
    ResultProbe probe{&transparency, {}, {}};
    ControllerOwner owner;
    Bind(transparency, std::make_unique<ValueController<std::uint32_t, ResultProbe>>(&ResultProbe::OnValue, probe),
         owner);

    transparency.SetValue(68);

    EXPECT_EQ(probe.results, (std::vector<unsigned char>{255, 81}));
    EXPECT_EQ(probe.undoValues, (std::vector<std::uint32_t>{0, 68}));
}

TEST(ScaledParam, CopyKeepsMappingAndObservesOnlyItself)
{
    auto original = std::make_unique<ScaledParam<float>>();
    original->SetScale(0.25f, 1.0f);
    original->SetValue(8);
    std::vector<std::uint32_t> seenByOriginalObserver;
    struct Target {
        std::vector<std::uint32_t>* seen;
        void OnValue(std::uint32_t v) { seen->push_back(v); }
    } target{&seenByOriginalObserver};
    ControllerOwner owner;
    Bind(*original, std::make_unique<ValueController<std::uint32_t, Target>>(&Target::OnValue, target), owner);

    ScaledParam<float> copy(*original);
    // The copy takes over value and mapping: 8 * 0.25 + 1 = 3.
    EXPECT_FLOAT_EQ(copy.Result(), 3.0f);
    // With the original gone, a copy still tied to it would touch freed memory or miss the update
    // to 12 * 0.25 + 1 = 4.
    original.reset();
    copy.SetValue(12);

    EXPECT_FLOAT_EQ(copy.Result(), 4.0f);
    EXPECT_EQ(copy.Undo().LastValue(), 12u);
    // The 8 was delivered by Bind; setting 12 on the copy does not reach the original's observer.
    EXPECT_EQ(seenByOriginalObserver, std::vector<std::uint32_t>{8});
}

TEST(ScaledParam, DestroyedWhileObservedDetachesTheObserver)
{
    auto speed = std::make_unique<ScaledParam<float>>();
    struct Target {
        void OnChange() {}
    } target;
    auto controller = std::make_unique<ChangeController<Target>>(&Target::OnChange, target);
    ChangeController<Target>* observer = controller.get();
    ControllerOwner owner;
    Bind(*speed, std::move(controller), owner);

    // The controller outlives the parameter here, since its owner is destroyed only at the end of
    // the test.
    speed.reset();

    EXPECT_EQ(observer->Observed(), nullptr);
}

}  // namespace
