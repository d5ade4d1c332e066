#pragma once
// Light: the masked part of the picture glows with a brightness that pulses smoothly (mode 0 and
// below), blinks on and off (mode 1) or flickers irregularly (mode 2 and above), on the effect
// clock. The effect program receives "multiplier" = intensity x brightness. Resource 76.
//
// Document record: "DS_LightFX", version 1, intensity, mode, then the effect level.

#include "effects/screen_effect.h"
#include "generators/core/generator_class.h"

class LightEffect final : public GeneratorClass<LightEffect, ScreenEffect> {
public:
    static constexpr char16_t kStoredName[] = u"DS_LightFX";
    static constexpr char kDescription[] = "A masked part of the picture glows, its brightness pulsing, blinking or flickering.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kEffectNumber = 76;
    static constexpr std::uint32_t kDefaultSpeed = 40;
    static constexpr float kPulseRate = 0.2f;       // radians of the pulse per unit of clock
    static constexpr double kFlickerRate = 10.0;    // noise input per unit of clock
    static constexpr double kFlickerWavelength = 75.0;
    static constexpr double kFlickerPersistence = 0.5;

    LightEffect();
    LightEffect(const LightEffect& other) = default;

    void WalkFields(FieldWalk& walk) override;

    // The brightness at the current clock: 0 to 1 for the pulse and the blink; the flicker may
    // stray a little outside.
    float Brightness() const;
    // intensity x brightness, unclamped.
    float Multiplier() const;

    ScaledParam<float> intensity;    // value x 0.01
    Param<std::int32_t> mode{0};

private:
    void SetConstants(platform::effect::Effect& effect, LayerDrawing& layer) override;
};
