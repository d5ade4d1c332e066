#pragma once
// A renderable: what a slide keeps, updates and draws every frame. Each generator makes one when
// the slide is prepared; the renderable owns a private copy of its generator and does the
// per-frame work with it. Drawing is double-dispatched: Render hands the object to the layer's
// drawing service of its kind.

#include <cstdint>

struct FrameContext;
class LayerDrawing;

class Renderable {
public:
    Renderable() = default;
    Renderable(const Renderable&) = delete;
    Renderable& operator=(const Renderable&) = delete;
    virtual ~Renderable() = default;

    virtual void Render(FrameContext& context, LayerDrawing& layer) = 0;
    // The outline of a selected object, drawn through the layer's selection markers.
    virtual void RenderOutline(FrameContext& context, LayerDrawing& layer, std::int32_t mode) = 0;
    // Advances the object to the context's frame time.
    virtual void Update(FrameContext& context) = 0;
    // Re-derives whatever depends on the layer's picture placement.
    virtual void SyncToLayer() = 0;
    // True when the object reads the scene drawn before it (the layer then captures it).
    virtual bool NeedsBackground() const { return false; }
    // Whether a point in window pixels hits the object.
    virtual bool HitTest(std::int32_t, std::int32_t) const { return false; }
};
