#pragma once
// The value handed to SetRenderState, SetTextureStageState and SetSamplerState. It remembers what
// kind of value the caller gave, so that the device can refuse a value of the wrong family (a Cull
// value for a blend state) and convert numbers sensibly (the integer 1 for a float state is 1.0).
// Raw 32-bit state values, as effect files may carry them, come in through FromBits.

#include <bit>
#include <cstdint>

#include "platform/gfx/render_states.h"
#include "platform/gfx/sampler_states.h"
#include "platform/gfx/stage_states.h"

namespace platform::gfx {

enum class ValueKind : std::uint8_t {
    Integer,
    Float,
    Bits,
    Bool,
    Blend,
    Cull,
    Compare,
    Shade,
    TextureOp,
    TextureArg,
    TexCoordSource,
    TextureTransform,
    Filter,
    Address,
};

class StateValue {
public:
    constexpr StateValue(bool value) : bits_(value ? 1u : 0u), kind_(ValueKind::Bool) {}
    constexpr StateValue(int value) : bits_(static_cast<std::uint32_t>(value)), kind_(ValueKind::Integer) {}
    constexpr StateValue(unsigned value) : bits_(value), kind_(ValueKind::Integer) {}
    constexpr StateValue(float value) : bits_(std::bit_cast<std::uint32_t>(value)), kind_(ValueKind::Float) {}
    constexpr StateValue(Blend value) : StateValue(value, ValueKind::Blend) {}
    constexpr StateValue(Cull value) : StateValue(value, ValueKind::Cull) {}
    constexpr StateValue(CompareFunc value) : StateValue(value, ValueKind::Compare) {}
    constexpr StateValue(ShadeMode value) : StateValue(value, ValueKind::Shade) {}
    constexpr StateValue(TextureOp value) : StateValue(value, ValueKind::TextureOp) {}
    constexpr StateValue(TextureArg value) : StateValue(value, ValueKind::TextureArg) {}
    constexpr StateValue(TextureTransform value) : StateValue(value, ValueKind::TextureTransform) {}
    constexpr StateValue(TextureFilter value) : StateValue(value, ValueKind::Filter) {}
    constexpr StateValue(TextureAddress value) : StateValue(value, ValueKind::Address) {}
    constexpr StateValue(TexCoordSource value) : bits_(value.Bits()), kind_(ValueKind::TexCoordSource) {}

    static constexpr StateValue FromBits(std::uint32_t bits) { return StateValue(bits, ValueKind::Bits); }

    constexpr std::uint32_t Bits() const { return bits_; }
    constexpr ValueKind Kind() const { return kind_; }
    constexpr bool AsBool() const { return bits_ != 0; }
    constexpr float AsFloat() const { return std::bit_cast<float>(bits_); }
    template <class Enum>
    constexpr Enum As() const {
        return static_cast<Enum>(bits_);
    }

private:
    template <class Enum>
    constexpr StateValue(Enum value, ValueKind kind) : bits_(static_cast<std::uint32_t>(value)), kind_(kind) {}
    constexpr StateValue(std::uint32_t bits, ValueKind kind) : bits_(bits), kind_(kind) {}

    std::uint32_t bits_;
    ValueKind kind_;
};

}  // namespace platform::gfx
