#include "effects/ds_light_fx.h"

#include <cmath>

#include "document/item_registry.h"
#include "effects/flicker_noise.h"
#include "generators/generator_fields.h"
#include "platform/effect/effect.h"

namespace {

const RegisterClass<DS_LightFX, DS_ABObj_Constructor> kRegistration{u"DS_LightFX"};

constexpr std::uint32_t kDefaultIntensity = 40;
constexpr std::int32_t kBlink = 1;
constexpr std::int32_t kFlicker = 2;  // and every mode above

// (v + 1) / 2: from -1..1 to 0..1.
float ToBrightness(float v) { return (v + 1.0f) * 0.5f; }
float ToBrightness(double v) { return static_cast<float>((v + 1.0) * 0.5); }

}  // namespace

DS_LightFX::DS_LightFX() : DS_FX_Constructor(kCurrentVersion, kEffectNumber) {
    speed.SetValue(kDefaultSpeed);
    intensity.SetScale(0.01f, 0.0f);
    intensity.SetValue(kDefaultIntensity);
}

std::unique_ptr<DS_FX_Constructor> DS_LightFX::Clone() const { return std::make_unique<DS_LightFX>(*this); }

void DS_LightFX::WalkFields(FieldWalk& walk) {
    WalkNotified(walk, "intensity", intensity);
    walk.Int("mode", mode.StoredValue());
    WalkEffectLevel(walk);
}

float DS_LightFX::Brightness() const {
    if (mode.Value() >= kFlicker) {
        const double a = static_cast<double>(clock) * kFlickerRate;
        return ToBrightness(static_cast<float>(TwoOctaveNoise(a, kFlickerWavelength, kFlickerPersistence)));
    }
    // The phase is rounded to single precision before the sine.
    const auto phase = static_cast<float>(static_cast<double>(clock) * static_cast<double>(kPulseRate));
    const float pulse = ToBrightness(std::sin(static_cast<double>(phase)));
    if (mode.Value() == kBlink) return pulse > 0.5f ? 1.0f : 0.0f;
    return pulse;
}

float DS_LightFX::Multiplier() const { return intensity.Result() * Brightness(); }

void DS_LightFX::SetConstants(platform::effect::Effect& effect, DS_ABRender&) {
    effect.SetFloat("multiplier", Multiplier());
}
