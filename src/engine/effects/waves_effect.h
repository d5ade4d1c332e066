#pragma once
// Waves: the masked part of the picture ripples like water. Travelling waves of an amplitude and
// a wavelength (picture texture units) head along `angle` (degrees) and move with the effect
// clock; each pixel is displaced along a second vector, perpendicular to the heading or along it
// (`normalMode`). Both vectors follow `angle` and `normalMode` through two observers. Resource 77.
//
// Document record: "DS_WavesFX", version 1, amplitude, wavelength, angle, normal mode, then the
// effect level. Reading stores the angle and mode without telling the observers; a copy (the
// renderable's) derives its vectors afresh.

#include <array>

#include "effects/screen_effect.h"
#include "generators/core/generator_class.h"
#include "params/controller.h"

class WavesEffect final : public GeneratorClass<WavesEffect, ScreenEffect> {
public:
    static constexpr char16_t kStoredName[] = u"DS_WavesFX";
    static constexpr char kDescription[] = "A masked part of the picture ripples like water under travelling waves.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kEffectNumber = 77;
    static constexpr std::uint32_t kDefaultSpeed = 25;
    static constexpr float kTimeScale = 0.08f;  // "time" per unit of clock

    WavesEffect();
    WavesEffect(const WavesEffect& other);

    void WalkFields(FieldWalk& walk) override;

    // The shader constants as Apply sets them.
    struct Constants {
        std::array<float, 2> direction;    // towards where the waves come from
        std::array<float, 2> directionN;   // along which pixels are displaced
        float frequency;                   // radians per texture unit
        float amplitude;                   // texture units
        float time;                        // radians
    };
    Constants ShaderConstants() const;

    // Rotates (1, 0) and the displacement axis by (360 - angle) degrees about z.
    void RecomputeDirections();

    ScaledParam<float> amplitude;   // value x 0.00025
    ScaledParam<float> wavelength;  // value x 0.0005 + 0.001
    Param<std::uint32_t> angle{0};
    Param<std::int32_t> normalMode{0};  // 0: displace across the heading; otherwise along it

    const std::array<float, 4>& Direction() const { return direction_; }
    const std::array<float, 4>& DirectionNormal() const { return directionNormal_; }

private:
    void SetConstants(platform::effect::Effect& effect, LayerDrawing& layer) override;
    // The two observers, angle first; they call RecomputeDirections.
    void ObserveDirectionParameters();

    ControllerOwner observers_;  // declared after the parameters: the observers leave first
    std::array<float, 4> direction_{};
    std::array<float, 4> directionNormal_{};
};
