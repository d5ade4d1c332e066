#include "effects/light_effect.h"

#include <cmath>

#include "effects/flicker_noise.h"
#include "generators/core/generator_fields.h"
#include "platform/effect/effect.h"

namespace {

constexpr std::uint32_t kDefaultIntensity = 40;
constexpr std::int32_t kBlink = 1;
constexpr std::int32_t kFlicker = 2;  // and every mode above

// (v + 1) / 2: from -1..1 to 0..1.
float ToBrightness(float v) { return (v + 1.0f) * 0.5f; }
float ToBrightness(double v) { return static_cast<float>((v + 1.0) * 0.5); }

}  // namespace

LightEffect::LightEffect() : GeneratorClass(kCurrentVersion, kEffectNumber) {
    speed.SetValue(kDefaultSpeed);
    intensity.SetScale(0.01f, 0.0f);
    intensity.SetValue(kDefaultIntensity);
}

void LightEffect::WalkFields(FieldWalk& walk) {
    WalkNotified(walk, "intensity", intensity);
    walk.ValueNames({"pulse", "blink", "flicker"});
    walk.Int("mode", mode.StoredValue());
    WalkEffectLevel(walk);
}

float LightEffect::Brightness() const {
    if (mode.Value() >= kFlicker) {
        const double a = static_cast<double>(clock.now) * kFlickerRate;
        return ToBrightness(static_cast<float>(TwoOctaveNoise(a, kFlickerWavelength, kFlickerPersistence)));
    }
    // The phase is rounded to single precision before the sine.
    const auto phase = static_cast<float>(static_cast<double>(clock.now) * static_cast<double>(kPulseRate));
    const float pulse = ToBrightness(std::sin(static_cast<double>(phase)));
    if (mode.Value() == kBlink) return pulse > 0.5f ? 1.0f : 0.0f;
    return pulse;
}

float LightEffect::Multiplier() const { return intensity.Result() * Brightness(); }

void LightEffect::SetConstants(platform::effect::Effect& effect, LayerDrawing&) {
    effect.SetFloat("multiplier", Multiplier());
}
