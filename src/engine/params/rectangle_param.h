#pragma once
// A rectangle in layer-picture pixels, held as six parameters so that each edge can be observed.
//
// The rectangle is a parameter in its own right: a change of any of its six values (SetValue)
// also tells the rectangle's own observers, after that value's undo record and before the
// value's later observers, so that an owner can follow the rectangle as a whole. Assign tells
// only the undo record, as everywhere.

#include <cstdint>

#include "params/param.h"

class RectangleParam : public ObservableParam {
public:
    RectangleParam();
    // The copy has the original's values and only its own observers.
    RectangleParam(const RectangleParam& other);

    // True when a point in picture pixels falls on or inside the edges. Window points are mapped
    // into picture pixels first (PicturePlacement::WindowToPicture).
    bool Contains(float x, float y) const;

private:
    // Passes every change of one of the six values on to the rectangle's observers.
    class ChangeRelay final : public ParamObserver {
    public:
        explicit ChangeRelay(RectangleParam& rectangle) : rectangle_(&rectangle) {}
        void OnParamChanged(ParamObserver* origin) override { rectangle_->Notify(origin); }

    private:
        RectangleParam* rectangle_;
    };

    // Declared before the values, so that it outlives them: each value detaches it as it goes.
    ChangeRelay relay_{*this};

    void RelayValueChanges();

public:
    Param<std::int32_t> left;
    Param<std::int32_t> right;
    Param<std::int32_t> top;
    Param<std::int32_t> bottom;
    // Owner-defined: a centre point or an offset, depending on the item.
    PlainParam<std::int32_t> extra1;
    PlainParam<std::int32_t> extra2;
};
