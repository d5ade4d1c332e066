/*
 * Checks how controllers connect parameters to the methods of an owner. Bind attaches a controller
 * to a parameter and hands it to a ControllerOwner, whose destruction takes its controllers off
 * again; value controllers pass the new value on, change controllers only report that there was
 * one. The tests follow a change from SetValue to the target, then destroy owner and parameter in
 * either order, and end with one notification started inside another.
 */
#include "params/controller.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "params/param.h"

namespace {

// An owner's operations, recording what they were called with.
struct Target {
    std::vector<std::uint32_t> values;
    int changes = 0;
    void OnValue(std::uint32_t value) { values.push_back(value); }
    void OnChange() { ++changes; }
};

using ValueCtrl = ValueController<std::uint32_t, Target>;
using ChangeCtrl = ChangeController<Target>;

TEST(Bind, ValueControllerSeesTheCurrentValueBeforeBindReturns)
{
    Param<std::uint32_t> count(7);
    Target target;
    ControllerOwner owner;

    // Binding itself delivers the current value, so 7 is recorded before any SetValue.
    Bind(count, std::make_unique<ValueCtrl>(&Target::OnValue, target), owner);
    EXPECT_EQ(target.values, std::vector<std::uint32_t>{7});

    count.SetValue(7);
    count.SetValue(8);
    EXPECT_EQ(target.values, (std::vector<std::uint32_t>{7, 8}));
}

TEST(Bind, ChangeControllerIsFirstCalledOnARealChange)
{
    Param<std::uint32_t> count(7);
    Target target;
    ControllerOwner owner;

    Bind(count, std::make_unique<ChangeCtrl>(&Target::OnChange, target), owner);
    // An equal value is no change, and binding a change controller makes no call either, so the
    // count is still 0 here.
    count.SetValue(7);
    EXPECT_EQ(target.changes, 0);

    count.SetValue(8);
    EXPECT_EQ(target.changes, 1);
}

TEST(ParamObserverOf, ObserveMovesTheControllerToTheNewParameter)
{
    PlainParam<std::uint32_t> first;
    PlainParam<std::uint32_t> second;
    Target target;
    ValueCtrl controller(&Target::OnValue, target);

    controller.Observe(first);
    // Observing a second parameter gives up the first, so the 1 set below never reaches the
    // target.
    controller.Observe(second);
    first.SetValue(1);
    second.SetValue(2);

    EXPECT_EQ(target.values, std::vector<std::uint32_t>{2});
}

TEST(ControllerOwner, DestroyedOwnerRemovesOnlyItsControllersFromEveryParameter)
{
    Param<std::uint32_t> count;
    Param<std::int32_t> edge;
    Target leaving;
    Target staying;
    ControllerOwner stayingOwner;
    Bind(count, std::make_unique<ValueCtrl>(&Target::OnValue, staying), stayingOwner);
    auto leavingOwner = std::make_unique<ControllerOwner>();
    Bind(count, std::make_unique<ValueCtrl>(&Target::OnValue, leaving), *leavingOwner);
    Bind(edge, std::make_unique<ChangeCtrl>(&Target::OnChange, leaving), *leavingOwner);

    leavingOwner.reset();
    count.SetValue(3);
    edge.SetValue(4);

    // The single 0 is the default value delivered by Bind; the 3 came after the owner was gone.
    EXPECT_EQ(leaving.values, std::vector<std::uint32_t>{0});
    EXPECT_EQ(leaving.changes, 0);
    EXPECT_EQ(staying.values, (std::vector<std::uint32_t>{0, 3}));
}

TEST(ControllerOwner, ParameterDestroyedFirstLeavesItsControllersInert)
{
    auto count = std::make_unique<Param<std::uint32_t>>();
    Target target;
    auto controller = std::make_unique<ValueCtrl>(&Target::OnValue, target);
    // The raw pointer stays valid after the move because the owner keeps the controller alive
    // until it is reset.
    ValueCtrl* installed = controller.get();
    auto owner = std::make_unique<ControllerOwner>();
    Bind(*count, std::move(controller), *owner);

    count.reset();
    EXPECT_EQ(installed->Observed(), nullptr);
    // Deleting the controller now must not reach the freed parameter.
    owner.reset();
}

TEST(ControllerOwner, ReleasesTheOwnerOnlyIfConstructionNeverFinished)
{
    // The callback runs when the owner is destroyed without FinishConstruction having been called,
    // as when a constructor is left early; the inner scope forces that destruction before the
    // check.
    for (const bool finished : {false, true}) {
        int releases = 0;
        {
            ControllerOwner owner([&releases] { ++releases; });
            if (finished) owner.FinishConstruction();
        }
        EXPECT_EQ(releases, finished ? 0 : 1) << "finished: " << finished;
    }
}

TEST(Notification, NestedNotificationCompletesBeforeTheOuterWalkContinues)
{
    Param<std::uint32_t> outer;
    Param<std::uint32_t> inner;
    std::vector<std::string> order;
    struct Step {
        std::vector<std::string>* order;
        std::string name;
        // Null ends the chain; otherwise the value is passed on from inside the notification.
        Param<std::uint32_t>* forward;
        void OnValue(std::uint32_t value)
        {
            order->push_back(name);
            if (forward != nullptr) forward->SetValue(value);
        }
    };
    Step forwarder{&order, "forwarder", &inner};
    Step innerObserver{&order, "inner", nullptr};
    Step outerObserver{&order, "outer", nullptr};
    ControllerOwner owner;
    using StepCtrl = ValueController<std::uint32_t, Step>;
    Bind(outer, std::make_unique<StepCtrl>(&Step::OnValue, forwarder), owner);
    Bind(inner, std::make_unique<StepCtrl>(&Step::OnValue, innerObserver), owner);
    Bind(outer, std::make_unique<StepCtrl>(&Step::OnValue, outerObserver), owner);
    // The three Bind calls have already logged one name each, so the log is emptied to leave only
    // what SetValue(5) causes.
    order.clear();

    outer.SetValue(5);

    // The forwarder sets `inner` while `outer` is still telling its observers, so "inner" is
    // logged before the walk reaches "outer".
    EXPECT_EQ(order, (std::vector<std::string>{"forwarder", "inner", "outer"}));
    EXPECT_EQ(inner.Value(), 5u);
}

}  // namespace
