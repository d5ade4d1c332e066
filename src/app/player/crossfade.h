#pragma once
// The crossfade from one document to the next: for its length the document going out keeps
// moving and is drawn into a back-buffer-sized render target, then laid over the incoming one's
// frame with an opacity that falls from 1 to 0. The format's own slide fades are untouched: each
// document's slide show runs as always, and the blend is ours, after both have drawn.
//
//   blend of the outgoing picture: by source alpha, the quad's vertex alpha (the target's own
//   alpha is written opaque); no depth, no culling (drawing_services.h's overlay)
//
// The outgoing document keeps its own frame context (its placement and camera are its own) and
// its own resources, and goes, with its device objects, when the fade ends or the device is lost.

#include <memory>

#include "document/resource_resolver.h"
#include "render/frame_context.h"
#include "render/screen_quads.h"
#include "scene/scene_document.h"

class Crossfade {
public:
    // Fades `outgoing` out over `seconds` from `now`, drawn with `device`; false, keeping nothing,
    // when the render target cannot be made (the caller then cuts).
    bool Begin(SceneDocument outgoing, std::unique_ptr<ResourceResolver> resources, platform::gfx::GfxDevice& device,
               double seconds, float now);
    bool Active() const { return outgoing_.slideShow != nullptr; }
    // How far the fade has come at `now`: 0 at its start, 1 at its end.
    float Progress(float now) const;

    // Moves the outgoing document to `now`; ends the fade once it is over.
    void Update(float now);
    // Draws the outgoing document into the render target. Before the incoming one draws, inside
    // the frame's scene.
    void RenderOutgoing(platform::gfx::GfxDevice& device);
    // Lays the outgoing picture over the back buffer at the fade's opacity.
    void Blend(platform::gfx::GfxDevice& device, float now);
    void End();

private:
    SceneDocument outgoing_;
    std::unique_ptr<ResourceResolver> resources_;
    FrameContext context_;
    platform::gfx::TexturePtr target_;
    OverlayQuad quad_;  // the back buffer, in its pixels
    float start_ = 0.0f;
    float length_ = 0.0f;  // seconds
};
