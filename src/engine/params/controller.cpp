#include "params/controller.h"

#include "params/param.h"

void ParamObserver::StartObserving(ObservableParam& parameter)
{
    parameter.AddObserver(this);
}

void ParamObserver::StopObserving(ObservableParam& parameter)
{
    parameter.RemoveObserver(this);
}

ControllerOwner::ControllerOwner(std::function<void()> releaseOwner)
    : releaseOwner_(std::move(releaseOwner))
{
}

ControllerOwner::~ControllerOwner()
{
    // Each controller leaves its parameter's list in its destructor.
    controllers_.clear();
    if (releaseOwner_) releaseOwner_();
}

void ControllerOwner::Adopt(std::unique_ptr<ParamObserver> controller)
{
    controllers_.push_back(std::move(controller));
}

void ControllerOwner::FinishConstruction()
{
    releaseOwner_ = nullptr;
}
