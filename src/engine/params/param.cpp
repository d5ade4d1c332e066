#include "params/param.h"

#include <cstddef>

ObservableParam::ObservableParam(const ObservableParam&) : observers_() {}

ObservableParam::~ObservableParam()
{
    for (ParamObserver* observer : observers_) observer->Detach();
}

void ObservableParam::AddObserver(ParamObserver* observer)
{
    observers_.push_back(observer);
}

void ObservableParam::RemoveObserver(ParamObserver* observer)
{
    std::erase(observers_, observer);
}

void ObservableParam::Notify(ParamObserver* origin)
{
    // By index: an observer may append to the list while it is being told.
    for (std::size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnParamChanged(origin);
}

void ObservableParam::Refresh(void*, ParamObserver*) {}
