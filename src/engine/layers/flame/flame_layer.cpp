#include "layers/flame/flame_layer.h"

#include "layers/flame/flame_program.h"
#include "params/param_fields.h"

namespace {

constexpr std::uint32_t kDefaultSpeed = 50;

}  // namespace

FlameLayer::FlameLayer() {
    SetRecordVersion(kCurrentVersion);
    flameSpeed.SetScale(0.02f, 0.0f);
    flameSpeed.SetValue(kDefaultSpeed);
}

void FlameLayer::WalkFields(FieldWalk& walk) {
    walk.Int("flameVisible", flameVisible.StoredValue());
    walk.Int("distortionOn", distortionOn.StoredValue());
    walk.UInt("flameLift", flameLift.StoredValue());
    WalkNotified(walk, "flameSpeed", flameSpeed);
    WalkLink(walk, "bumpMap", distortion.bumpLink);
    WalkLink(walk, "effect", distortion.effectLink);
    WalkNotified(walk, "scrollSpeed", distortion.scrollSpeed);
    WalkNotified(walk, "strength", distortion.strength);
    WalkNotified(walk, "bumpScale", distortion.bumpScale);
    WalkLink(walk, "flame", flame.flameLink);
    WalkLink(walk, "noise", flame.noiseLink);
    WalkPictureLayerLevel(walk);
}

void FlameLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    flame.Create(context);
    distortion.Create(context);
    if (!distortion.effect) distortionOn.SetValue(0);
    CreateFlameProgram(context);
    ReloadPicture();
}

void FlameLayer::CreateFlameProgram(FrameContext& context) {
    program_.reset();
    if (context.device == nullptr) return;
    std::string error;
    program_ = context.device->CreateProgram(flame_program::VertexSource(), flame_program::FragmentSource(), error);
    if (!program_) return;
    flame_program::SetFixedConstants(*program_);
    flame_program::SetPhase(*program_, flamePhase_);
}

void FlameLayer::OnResetDevice(FrameContext& context) {
    PictureLayer::OnResetDevice(context);
    Resize(context, targetWidth, targetHeight);
}

void FlameLayer::ReloadPicture() {
    PictureLayer::ReloadPicture();
    distortion.Layout(PictureWidth(), PictureHeight());
    flame.Layout(PictureWidth(), PictureHeight(), flameLift.Value());
}

void FlameLayer::Update(FrameContext& context) {
    clock_.Tick(context.time, flameSpeed.Result(), 1.0f, FrameClock::Backwards::AsIs);
    flamePhase_ += clock_.dt;
    if (program_) flame_program::SetPhase(*program_, flamePhase_);
    distortion.Advance(context.time);
}

void FlameLayer::DrawPicture(FrameContext& context) {
    PictureLayer::DrawPicture(context);
    if (flameVisible.Value() == 0 || context.device == nullptr) return;
    flame.Draw(*context.device, context.camera, program_);
}

// A capture that never started (no capture targets) has nothing to redraw: the scene is already
// on the target.
void FlameLayer::DrawBars(FrameContext& context) {
    if (NeedsSceneCapture() && Capturing()) {
        const platform::gfx::TexturePtr scene = EndSceneCapture(context, false);
        distortion.Draw(context, *this, scene);
    }
    PictureLayer::DrawBars(context);
}
