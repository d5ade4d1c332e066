#pragma once
// The renderable of every screen effect: it owns a copy of the effect, advances the copy's clock
// each frame and draws by letting the copy apply itself to the layer. It reads the scene drawn
// before it exactly when the copy's useBackground is not 0.

#include <memory>

#include "effects/ds_fx_constructor.h"
#include "generators/ds_abobj.h"

class DS_BrushObj final : public DS_ABObj {
public:
    explicit DS_BrushObj(std::unique_ptr<DS_FX_Constructor> copy);

    void Render(DS_ABRender& layer) override;
    // An effect covers the whole picture: there is no outline to mark.
    void RenderOutline(DS_ABRender&, std::int32_t) override {}
    void Update(float time) override;
    // Effects work in picture texture coordinates: nothing depends on the placement.
    void SyncToLayer() override {}
    bool NeedsBackground() const override;

    const DS_FX_Constructor& Effect() const { return *effect_; }
    DS_FX_Constructor& Effect() { return *effect_; }

private:
    std::unique_ptr<DS_FX_Constructor> effect_;
};
