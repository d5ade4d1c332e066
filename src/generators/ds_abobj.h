#pragma once
// A renderable: what a slide keeps, updates and draws every frame. Each generator makes one when
// the slide is prepared; the renderable owns a private copy of its generator and does the
// per-frame work with it. Drawing is double-dispatched: Render hands the object to the layer's
// drawing service of its kind.

#include <cstdint>

class DS_ABRender;
class DS_ABObj_Constructor;

class DS_ABObj {
public:
    DS_ABObj() = default;
    DS_ABObj(const DS_ABObj&) = delete;
    DS_ABObj& operator=(const DS_ABObj&) = delete;
    virtual ~DS_ABObj() = default;

    virtual void Render(DS_ABRender& layer) = 0;
    // The outline of a selected object, drawn through the layer's selection markers.
    virtual void RenderOutline(DS_ABRender& layer, std::int32_t mode) = 0;
    // Advances the object to frame time `time` (seconds).
    virtual void Update(float time) = 0;
    // Re-derives whatever depends on the layer's picture placement.
    virtual void SyncToLayer() = 0;
    // True when the object reads the scene drawn before it (the layer then captures it).
    virtual bool NeedsBackground() const { return false; }
    // Whether a point in window pixels hits the object.
    virtual bool HitTest(std::int32_t, std::int32_t) const { return false; }

protected:
    DS_ABObj_Constructor* source = nullptr;  // the generator copy the object works from
};
