#pragma once
// Parameters that hold an unsigned value and derive a result from it: value × scale + offset.
// Each observes itself, so the result is current before any later observer is told.

#include <cstdint>
#include <type_traits>

#include "params/controller.h"
#include "params/param.h"

// Truncates toward zero. Values outside the 32-bit range, and NaN, give 0x80000000, as the
// processor's truncating conversion does.
std::int32_t TruncateToInt32(float value);

// T is the type of the result: unsigned char (low 8 bits of the truncated value) or float.
template <class T>
class ScaledParam : public Param<std::uint32_t>,
                     public ParamObserverOf<Param<std::uint32_t>> {
    static_assert(std::is_same_v<T, unsigned char> || std::is_same_v<T, float>);

public:
    ScaledParam() { ObserveSelf(); }
    // The copy has the original's value, scale and offset; its observers are its own undo record
    // and itself.
    ScaledParam(const ScaledParam& other)
        : Param<std::uint32_t>(other),
          ParamObserverOf<Param<std::uint32_t>>(),
          scale_(other.scale_),
          offset_(other.offset_)
    {
        ObserveSelf();
    }

    const T& Result() const { return result_; }

    // Changes the mapping and brings the result up to date; other observers are not told.
    void SetScale(float scale, float offset)
    {
        scale_ = scale;
        offset_ = offset;
        OnParamChanged(nullptr);
    }

    void OnParamChanged(ParamObserver*) override
    {
        if constexpr (std::is_same_v<T, float>) {
            result_ = Scaled();
        } else {
            result_ = static_cast<unsigned char>(TruncateToInt32(Scaled()));  // keeps the low 8 bits
        }
    }

private:
    // Registers as the second observer, right after the undo record, and derives the result.
    void ObserveSelf()
    {
        Observe(*this);
        OnParamChanged(nullptr);
    }

    // The value converted as an unsigned number, so 2^31 and above stay positive; single precision.
    float Scaled() const { return static_cast<float>(Value()) * scale_ + offset_; }

    T result_{};
    float scale_ = 1.0f;
    float offset_ = 0.0f;
};
