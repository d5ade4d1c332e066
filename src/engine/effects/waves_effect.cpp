#include "effects/waves_effect.h"

#include <cmath>

#include "generators/core/generator_fields.h"
#include "platform/effect/effect.h"

namespace {

constexpr std::uint32_t kDefaultAmplitude = 50;
constexpr std::uint32_t kDefaultWavelength = 50;
constexpr float kPi = 3.1415927f;

}  // namespace

WavesEffect::WavesEffect() : GeneratorClass(kCurrentVersion, kEffectNumber) {
    speed.SetValue(kDefaultSpeed);
    amplitude.SetScale(0.00025f, 0.0f);
    amplitude.SetValue(kDefaultAmplitude);
    wavelength.SetScale(0.0005f, 0.001f);
    wavelength.SetValue(kDefaultWavelength);
    ObserveDirectionParameters();
    RecomputeDirections();
}

WavesEffect::WavesEffect(const WavesEffect& other)
    : GeneratorClass(other),
      amplitude(other.amplitude),
      wavelength(other.wavelength),
      angle(other.angle),
      normalMode(other.normalMode) {
    ObserveDirectionParameters();
    RecomputeDirections();
}

void WavesEffect::ObserveDirectionParameters() {
    Bind(angle, std::make_unique<ChangeController<WavesEffect>>(&WavesEffect::RecomputeDirections, *this), observers_);
    Bind(normalMode, std::make_unique<ChangeController<WavesEffect>>(&WavesEffect::RecomputeDirections, *this),
         observers_);
}

void WavesEffect::WalkFields(FieldWalk& walk) {
    WalkNotified(walk, "amplitude", amplitude);
    WalkNotified(walk, "wavelength", wavelength);
    walk.UInt("angle", angle.StoredValue());
    walk.ValueNames({"across the heading", "along the heading"});
    walk.Int("normalMode", normalMode.StoredValue());
    WalkEffectLevel(walk);
}

void WavesEffect::RecomputeDirections() {
    // The turn is worked out in double from a single-precision pi and kept in single precision;
    // the difference is signed, so 400 degrees turns like 40.
    const auto turn = static_cast<std::int32_t>(360u - angle.Value());
    const auto theta = static_cast<float>(static_cast<double>(turn) * static_cast<double>(kPi) / 180.0);
    const float cosine = std::cos(theta);
    const float sine = std::sin(theta);
    // Rows of the rotation about z: (cos, sin) and (-sin, cos).
    direction_ = {cosine, sine, 0.0f, 0.0f};
    directionNormal_ = normalMode.Value() == 0 ? std::array{-sine, cosine, 0.0f, 0.0f}
                                               : std::array{-cosine, -sine, 0.0f, 0.0f};
}

WavesEffect::Constants WavesEffect::ShaderConstants() const {
    return {{-direction_[0], -direction_[1]},
            {directionNormal_[0], directionNormal_[1]},
            1.0f / wavelength.Result(),
            amplitude.Result(),
            static_cast<float>(static_cast<double>(clock.now) * static_cast<double>(kTimeScale))};
}

void WavesEffect::SetConstants(platform::effect::Effect& effect, LayerDrawing&) {
    const Constants constants = ShaderConstants();
    effect.SetFloatArray("direction", constants.direction);
    effect.SetFloatArray("direction_n", constants.directionN);
    effect.SetFloat("frequency", constants.frequency);
    effect.SetFloat("amplitude", constants.amplitude);
    effect.SetFloat("time", constants.time);
}
