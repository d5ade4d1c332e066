#pragma once
// The flame layer: the picture with a burning flame over its lower part and, while `distortionOn`
// is 1, a heat shimmer over the whole scene. The flame (flame_quad.h) wavers through the flame
// program (flame_program.h) at `flameSpeed`; the shimmer (heat_distortion.h) redraws the captured
// scene (picture, flame and renderables) through the shared library's effect 63, so the layer
// captures every frame while it is on. A document without that effect plays with the shimmer off.
//
// Document record: "DS_FlameLight", version 1, flameVisible, distortionOn, flameLift, flameSpeed,
// the bump-map link, the effect link, the shimmer's scroll speed, strength and bump scale, the
// flame and noise links, then the picture layer's level. The speeds are read through their
// observers, so their derived values follow.

#include <cstdint>

#include "layers/flame/flame_quad.h"
#include "layers/flame/heat_distortion.h"
#include "layers/picture_layer.h"
#include "params/scaled_param.h"
#include "render/frame_clock.h"

class FlameLayer final : public StoredClass<FlameLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"DS_FlameLight";
    static constexpr char kDescription[] = "A burning flame over the lower part of the picture, with a heat shimmer.";
    static constexpr std::int32_t kCurrentVersion = 1;

    FlameLayer();

    void WalkFields(FieldWalk& walk) override;

    // The picture's, then both quads and their pictures, the effect (switching `distortionOn` off,
    // telling its observers, when there is none) and the flame program; then the layout.
    void OnCreateDevice(FrameContext& context) override;
    void OnResetDevice(FrameContext& context) override;
    // Ends the capture and redraws it through the shimmer, then the bars.
    void DrawBars(FrameContext& context) override;
    // The picture, then the flame unless `flameVisible` is 0.
    void DrawPicture(FrameContext& context) override;
    // Moves the flame's phase and the shimmer's scroll on, each step at most 0.2 s of frame time.
    void Update(FrameContext& context) override;
    // Only the value 1 switches the shimmer on.
    bool NeedsSceneCapture() const override { return distortionOn.Value() == 1; }
    // The picture, then both quads laid over its new size.
    void ReloadPicture() override;

    float FlamePhase() const { return flamePhase_; }
    const platform::gfx::ProgramPtr& FlameProgram() const { return program_; }

    Param<std::int32_t> flameVisible{1};   // 0 hides the flame
    Param<std::int32_t> distortionOn{1};   // 1 shimmers (and captures the scene)
    Param<std::uint32_t> flameLift{0};     // half-percent steps of the picture height downwards
    ScaledParam<float> flameSpeed;         // value x 0.02: 1 at the default 50
    FlameQuad flame;
    HeatDistortion distortion;

private:
    void CreateFlameProgram(FrameContext& context);

    FrameClock clock_;
    float flamePhase_ = 0.0f;  // seconds of flame animation so far
    platform::gfx::ProgramPtr program_;  // null when it could not be made: the flame is drawn unperturbed
};
