#pragma once
// The renderable of every screen effect: it owns a copy of the effect, advances the copy's clock
// each frame and draws by letting the copy apply itself to the layer. It reads the scene drawn
// before it exactly when the copy's useBackground is not 0.

#include <memory>

#include "effects/screen_effect.h"
#include "render/renderable.h"

class EffectBrush final : public Renderable {
public:
    explicit EffectBrush(std::unique_ptr<ScreenEffect> copy);

    void Render(FrameContext& context, LayerDrawing& layer) override;
    // An effect covers the whole picture: there is no outline to mark.
    void RenderOutline(FrameContext&, LayerDrawing&, std::int32_t) override {}
    void Update(FrameContext& context) override;
    // Effects work in picture texture coordinates: nothing depends on the placement.
    void SyncToLayer() override {}
    bool NeedsBackground() const override;

    const ScreenEffect& Effect() const { return *effect_; }
    ScreenEffect& Effect() { return *effect_; }

private:
    std::unique_ptr<ScreenEffect> effect_;
};
