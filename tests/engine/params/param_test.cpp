/*
 * Checks what a parameter tells its observers, when, and in which order. Recorders write their
 * name and the origin they receive into a log shared by the whole test, so one comparison covers
 * count, order and origin together. The tests separate the ways to write a value: SetValue tells
 * all observers if the value differs, Assign tells only the undo record, and StoredValue tells
 * nobody. The rest covers copies, destruction of either side first, and the conversion of colours.
 */
#include "params/param.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Call {
    std::string observer;
    // Compared by address only, so the origin need not observe anything.
    ParamObserver* origin;
    bool operator==(const Call&) const = default;
};

// Logs its name and the origin it was given on every change.
class Recorder : public ParamObserverOf<ObservableParam> {
public:
    Recorder(std::vector<Call>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnParamChanged(ParamObserver* origin) override { log_.push_back({name_, origin}); }

private:
    // Held by reference, so the log must outlive the recorder; the tests declare it first for that
    // reason.
    std::vector<Call>& log_;
    std::string name_;
};

TEST(PlainParam, SetValueTellsObserversInOrderOnlyWhenTheValueChanges)
{
    std::vector<Call> log;
    PlainParam<std::int32_t> param;
    Recorder first(log, "first");
    Recorder second(log, "second");
    first.Observe(param);
    second.Observe(param);

    param.SetValue(5);
    // The second 5 equals the stored value and must add nothing to the log.
    param.SetValue(5);

    EXPECT_EQ(param.Value(), 5);
    EXPECT_EQ(log, (std::vector<Call>{{"first", nullptr}, {"second", nullptr}}));
}

TEST(PlainParam, SetValueComparesWholeCompositeValues)
{
    std::vector<Call> log;
    PlainParam<StoredPoint> point(StoredPoint{3, 4});
    PlainParam<WideString> name(u"slide");
    Recorder pointObserver(log, "point");
    Recorder nameObserver(log, "name");
    pointObserver.Observe(point);
    nameObserver.Observe(name);

    point.SetValue(StoredPoint{3, 4});
    // Only the second coordinate differs, which is enough to count as a change; the equal point
    // before it is not logged.
    point.SetValue(StoredPoint{3, 5});
    name.SetValue(u"slide");
    name.SetValue(u"slide 2");

    EXPECT_EQ(log, (std::vector<Call>{{"point", nullptr}, {"name", nullptr}}));
}

TEST(ObservableParam, NotifyPassesTheOriginThrough)
{
    std::vector<Call> log;
    PlainParam<std::int32_t> param;
    Recorder origin(log, "origin");
    Recorder observer(log, "observer");
    observer.Observe(param);

    // Notify tells the observers without any change of value. `origin` is not attached to the
    // parameter, so it appears in the log only as the pointer passed along.
    param.Notify(&origin);

    EXPECT_EQ(log, (std::vector<Call>{{"observer", &origin}}));
}

TEST(ObservableParam, ObserverAddedTwiceIsToldTwiceAndRemovedEntirely)
{
    std::vector<Call> log;
    Recorder twice(log, "twice");
    Recorder once(log, "once");
    PlainParam<std::int32_t> param;
    param.AddObserver(&twice);
    param.AddObserver(&once);
    param.AddObserver(&twice);

    param.Notify(nullptr);
    // One removal takes out both entries of `twice`: the first Notify makes three calls, the
    // second only one.
    param.RemoveObserver(&twice);
    param.Notify(nullptr);

    EXPECT_EQ(log, (std::vector<Call>{{"twice", nullptr}, {"once", nullptr}, {"twice", nullptr},
                                      {"once", nullptr}}));
}

TEST(Param, UndoRecordIsToldBeforeLaterObservers)
{
    Param<std::int32_t> param(1);
    std::vector<std::int32_t> undoSeenByObserver;
    struct UndoReader : ParamObserverOf<Param<std::int32_t>> {
        explicit UndoReader(std::vector<std::int32_t>& seen) : seen_(seen) {}
        // Reads the undo record from inside the notification. If the record were told after this
        // observer, it would still hold the initial 1 instead of 2.
        void OnParamChanged(ParamObserver*) override { seen_.push_back(param_->Undo().LastValue()); }
        std::vector<std::int32_t>& seen_;
    } reader(undoSeenByObserver);
    reader.Observe(param);

    param.SetValue(2);

    EXPECT_EQ(undoSeenByObserver, std::vector<std::int32_t>{2});
}

TEST(Param, AssignTellsOnlyTheUndoRecordEvenThroughTheBase)
{
    std::vector<Call> log;
    Param<std::int32_t> param;
    Recorder observer(log, "observer");
    observer.Observe(param);
    const Param<std::int32_t> source(9);

    // The static type here has no undo record, so the expected 9 in the record shows that Assign
    // reaches it through the base as well.
    PlainParam<std::int32_t>& base = param;
    base.Assign(source);

    EXPECT_EQ(param.Value(), 9);
    EXPECT_EQ(param.Undo().LastValue(), 9);
    EXPECT_TRUE(log.empty());
}

TEST(Param, StoredValueIsWrittenWithoutTellingAnyObserver)
{
    std::vector<Call> log;
    Param<std::int32_t> param;
    Recorder observer(log, "observer");
    observer.Observe(param);

    param.StoredValue() = 4;

    EXPECT_EQ(param.Value(), 4);
    // The record keeps the initial 0 because writing through StoredValue sends no notification,
    // not even to the record.
    EXPECT_EQ(param.Undo().LastValue(), 0);
    EXPECT_TRUE(log.empty());
}

TEST(Param, CopyTakesTheValueButNotTheObservers)
{
    std::vector<Call> log;
    Param<std::int32_t> original(6);
    Recorder observer(log, "observer");
    observer.Observe(original);

    Param<std::int32_t> copy(original);
    EXPECT_EQ(copy.Value(), 6);
    copy.SetValue(3);
    EXPECT_TRUE(log.empty());
    // Each object has its own undo record: the copy's moves on to 3 while the original's stays at
    // 6.
    EXPECT_EQ(copy.Undo().LastValue(), 3);
    EXPECT_EQ(original.Undo().LastValue(), 6);

    original.SetValue(7);
    EXPECT_EQ(log, (std::vector<Call>{{"observer", nullptr}}));
}

TEST(ParamLifetime, ParameterDestroyedFirstDetachesItsObservers)
{
    std::vector<Call> log;
    Recorder observer(log, "observer");
    auto param = std::make_unique<Param<std::int32_t>>();
    observer.Observe(*param);

    param.reset();

    // The observer's own destruction, at the end of the test, must not reach the freed parameter.
    EXPECT_EQ(observer.Observed(), nullptr);
}

TEST(ParamLifetime, ObserverDestroyedFirstLeavesEveryEntry)
{
    std::vector<Call> log;
    Param<std::int32_t> param;
    auto leaving = std::make_unique<Recorder>(log, "leaving");
    Recorder staying(log, "staying");
    leaving->Observe(param);
    // This adds a second entry for the same observer, next to the one from Observe. Its destructor
    // has to clear both, or the SetValue below would call a destroyed object.
    param.AddObserver(leaving.get());
    staying.Observe(param);

    leaving.reset();
    param.SetValue(1);

    EXPECT_EQ(log, (std::vector<Call>{{"staying", nullptr}}));
}

TEST(ColourParam, ConvertsDocumentOrderToVertexOrder)
{
    struct Case {
        std::uint32_t colorRef;
        std::uint8_t alpha;
        std::uint32_t argb;
    };
    // The lowest byte of the document's colour is red and lands third from the bottom, and the
    // alpha argument fills the top byte: 0x11, 0x22, 0x33 with alpha 0xFF become 0xFF112233.
    const Case cases[] = {
        {0x00332211u, 0xFF, 0xFF112233u},  // red and blue swap, green stays
        {0x000000FFu, 0x80, 0x80FF0000u},  // pure red
        {0xAAFFFFFFu, 0x00, 0x00FFFFFFu},  // the document's top byte is ignored
    };
    for (const Case& c : cases) {
        const ColourParam color(c.colorRef);
        EXPECT_EQ(color.ToArgb(c.alpha), c.argb) << std::hex << c.colorRef;
    }
}

}  // namespace
