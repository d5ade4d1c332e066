#include "effects/effect_brush.h"

EffectBrush::EffectBrush(std::unique_ptr<ScreenEffect> copy) : effect_(std::move(copy)) {
    source = effect_.get();
}

void EffectBrush::Render(LayerDrawing& layer) { effect_->Apply(layer); }

void EffectBrush::Update(float time) { effect_->Tick(time); }

bool EffectBrush::NeedsBackground() const { return effect_->useBackground.Value() != 0; }
