#include "effects/ds_brush_obj.h"

DS_BrushObj::DS_BrushObj(std::unique_ptr<DS_FX_Constructor> copy) : effect_(std::move(copy)) {
    source = effect_.get();
}

void DS_BrushObj::Render(DS_ABRender& layer) { effect_->Apply(layer); }

void DS_BrushObj::Update(float time) { effect_->Tick(time); }

bool DS_BrushObj::NeedsBackground() const { return effect_->useBackground.Value() != 0; }
