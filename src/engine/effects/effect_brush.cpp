#include "effects/effect_brush.h"

#include "render/frame_context.h"

EffectBrush::EffectBrush(std::unique_ptr<ScreenEffect> copy) : effect_(std::move(copy)) {}

void EffectBrush::Render(FrameContext& context, LayerDrawing& layer) { effect_->Apply(context, layer); }

void EffectBrush::Update(FrameContext& context) { effect_->Tick(context.time); }

bool EffectBrush::NeedsBackground() const { return effect_->useBackground.Value() != 0; }
