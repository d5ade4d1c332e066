#pragma once
// Controllers: the observers that parameters tell about value changes, and the record through
// which an owner keeps the controllers it installed.
//
// Parameters and controllers point at each other. This header needs only declarations of the
// parameter classes: every use of a parameter below either depends on a template argument or goes
// through the two non-template helpers of ParamObserver, defined where the parameters are complete.

#include <functional>
#include <memory>
#include <vector>

class ObservableParam;
template <class T>
class PlainParam;

// Base of every observer of a parameter.
class ParamObserver {
public:
    ParamObserver() = default;
    ParamObserver(const ParamObserver&) = delete;
    ParamObserver& operator=(const ParamObserver&) = delete;
    virtual ~ParamObserver() = default;

    // Forget the observed parameter; called by a parameter that is being destroyed.
    virtual void Detach() {}
    // The observed parameter's value changed; origin is the controller that caused it, or none.
    virtual void OnParamChanged(ParamObserver* origin) = 0;

protected:
    void StartObserving(ObservableParam& parameter);
    // Removes every entry of this controller from the parameter's observer list.
    void StopObserving(ObservableParam& parameter);
};

// A controller that observes one parameter of type P and leaves its list when destroyed first.
template <class P>
class ParamObserverOf : public ParamObserver {
public:
    ParamObserverOf() = default;
    ~ParamObserverOf() override
    {
        if (param_ != nullptr) StopObserving(*param_);
    }

    void Detach() override { param_ = nullptr; }

    // Leaves the parameter observed so far, if any, and joins the end of `parameter`'s list.
    void Observe(P& parameter)
    {
        if (param_ != nullptr) StopObserving(*param_);
        param_ = &parameter;
        StartObserving(parameter);
    }

    P* Observed() const { return param_; }

protected:
    P* param_ = nullptr;  // none before binding and once detached
};

// The undo record embedded in every Param. Nothing ever undoes, so it only remembers.
class UndoRecordBase : public ParamObserver {};

template <class T>
class UndoRecord : public UndoRecordBase {
public:
    explicit UndoRecord(const PlainParam<T>& param) : param_(&param), last_(param.Value()) {}

    void OnParamChanged(ParamObserver*) override { last_ = param_->Value(); }

    const T& LastValue() const { return last_; }

private:
    const PlainParam<T>* param_;  // the parameter this record is embedded in
    T last_;
};

// Calls a member operation of its target with the parameter's value on every change.
template <class T, class X>
class ValueController : public ParamObserverOf<PlainParam<T>> {
public:
    using Callback = void (X::*)(T);

    ValueController(Callback callback, X& target) : callback_(callback), target_(&target) {}

    void OnParamChanged(ParamObserver*) override { (target_->*callback_)(this->param_->Value()); }

private:
    Callback callback_;
    X* target_;
};

// Calls an argument-less member operation of its target on every change of any parameter.
template <class X>
class ChangeController : public ParamObserverOf<ObservableParam> {
public:
    using Callback = void (X::*)();

    ChangeController(Callback callback, X& target) : callback_(callback), target_(&target) {}

    void OnParamChanged(ParamObserver*) override { (target_->*callback_)(); }

private:
    Callback callback_;
    X* target_;
};

// Embedded in an item: deletes the controllers the item installed when the item goes away.
//
// The owner may hand over a release action that destroys the owner itself. It runs only if the
// record is destroyed before FinishConstruction, which is the case of an owner whose building was
// abandoned half way and that is held apart from this record (a heap object guarded by it). An
// owner that embeds this record passes no release action: its destruction is already under way.
class ControllerOwner {
public:
    ControllerOwner() = default;
    explicit ControllerOwner(std::function<void()> releaseOwner);
    ControllerOwner(const ControllerOwner&) = delete;
    ControllerOwner& operator=(const ControllerOwner&) = delete;
    ~ControllerOwner();

    void Adopt(std::unique_ptr<ParamObserver> controller);
    // The owner is complete: from now on this record never destroys it.
    void FinishConstruction();

private:
    std::vector<std::unique_ptr<ParamObserver>> controllers_;
    std::function<void()> releaseOwner_;  // empty once construction has finished
};

// Installs a controller: it observes `parameter`, tells its target the current value at once and
// is kept by `owner` from then on.
template <class T, class X>
void Bind(PlainParam<T>& parameter, std::unique_ptr<ValueController<T, X>> controller,
          ControllerOwner& owner)
{
    controller->Observe(parameter);
    controller->OnParamChanged(nullptr);
    owner.Adopt(std::move(controller));
}

// Installs a controller whose target builds its own state: it is first called on a real change.
template <class X>
void Bind(ObservableParam& parameter, std::unique_ptr<ChangeController<X>> controller,
          ControllerOwner& owner)
{
    controller->Observe(parameter);
    owner.Adopt(std::move(controller));
}
