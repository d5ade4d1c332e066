#pragma once
// Observable parameters: every tunable property of a scene item holds its value in one of these
// and tells its observers (controllers) when the value changes.

#include <cstdint>
#include <utility>
#include <vector>

#include "document/primitives.h"
#include "params/controller.h"

// Base of every parameter: an ordered list of observers it does not own.
class ObservableParam {
public:
    ObservableParam() = default;
    // A copy starts with no observers: those of the original keep observing the original.
    ObservableParam(const ObservableParam& other);
    // Items are copied, never assigned; assignment would leave the observer lists ambiguous.
    ObservableParam& operator=(const ObservableParam&) = delete;
    // Detaches every observer still listed, so that none later leaves a destroyed list.
    virtual ~ObservableParam();

    // Appends; the same observer may be listed more than once.
    void AddObserver(ParamObserver* observer);
    // Removes every entry equal to the observer.
    void RemoveObserver(ParamObserver* observer);
    // Tells every observer, in list order; origin is passed through unchanged.
    void Notify(ParamObserver* origin);

    // Reload whatever the parameter refers to; plain values have nothing to reload.
    virtual void Refresh(void* context, ParamObserver* origin);

private:
    std::vector<ParamObserver*> observers_;
};

// A parameter holding a value of type T.
template <class T>
class PlainParam : public ObservableParam {
public:
    PlainParam() = default;
    explicit PlainParam(T initial) : value_(std::move(initial)) {}

    const T& Value() const { return value_; }

    // Written by document readers; no observer is told.
    T& StoredValue() { return value_; }

    // Stores a different value and tells every observer; an equal value changes nothing.
    void SetValue(const T& value)
    {
        if (value == value_) return;
        value_ = value;
        Notify(nullptr);
    }

    // Copies another parameter's value and tells only the undo record, if this kind keeps one.
    void Assign(const PlainParam& other)
    {
        value_ = other.value_;
        ValueAssigned();
    }

protected:
    virtual void ValueAssigned() {}

private:
    T value_{};
};

// A parameter with an undo record, which is always its first observer.
template <class T>
class Param : public PlainParam<T> {
public:
    Param() : Param(T{}) {}
    explicit Param(T initial) : PlainParam<T>(std::move(initial)), undo_(*this)
    {
        this->AddObserver(&undo_);
    }
    // The copy has the original's value and only its own undo record as observer.
    Param(const Param& other) : PlainParam<T>(other), undo_(*this)
    {
        this->AddObserver(&undo_);
    }
    // The undo record dies before the base destructor walks the observer list.
    ~Param() override { this->RemoveObserver(&undo_); }

    const UndoRecord<T>& Undo() const { return undo_; }

protected:
    void ValueAssigned() override { undo_.OnParamChanged(nullptr); }

private:
    UndoRecord<T> undo_;
};

// Converts a document colour 0x00BBGGRR to vertex colour order 0xAARRGGBB: red and blue swap.
// The document's top byte is ignored.
constexpr std::uint32_t ColorRefToArgb(std::uint32_t colorRef, std::uint8_t alpha)
{
    const std::uint32_t red = colorRef & 0xFFu;
    const std::uint32_t green = (colorRef >> 8) & 0xFFu;
    const std::uint32_t blue = (colorRef >> 16) & 0xFFu;
    return std::uint32_t{alpha} << 24 | red << 16 | green << 8 | blue;
}

// A colour as documents store it, 0x00BBGGRR.
class ColourParam : public Param<std::uint32_t> {
public:
    using Param<std::uint32_t>::Param;

    std::uint32_t ToArgb(std::uint8_t alpha) const { return ColorRefToArgb(Value(), alpha); }
};
