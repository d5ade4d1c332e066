#include "params/rectangle_param.h"

RectangleParam::RectangleParam() { RelayValueChanges(); }

RectangleParam::RectangleParam(const RectangleParam& other)
    : ObservableParam(other),
      left(other.left),
      right(other.right),
      top(other.top),
      bottom(other.bottom),
      extra1(other.extra1),
      extra2(other.extra2) {
    RelayValueChanges();
}

void RectangleParam::RelayValueChanges() {
    for (ObservableParam* value : {static_cast<ObservableParam*>(&left), static_cast<ObservableParam*>(&right),
                                   static_cast<ObservableParam*>(&top), static_cast<ObservableParam*>(&bottom),
                                   static_cast<ObservableParam*>(&extra1), static_cast<ObservableParam*>(&extra2)}) {
        value->AddObserver(&relay_);
    }
}

bool RectangleParam::Contains(float x, float y) const
{
    return static_cast<float>(left.Value()) <= x && x <= static_cast<float>(right.Value()) &&
           static_cast<float>(top.Value()) <= y && y <= static_cast<float>(bottom.Value());
}
