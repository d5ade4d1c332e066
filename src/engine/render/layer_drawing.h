#pragma once
// The drawing interface that renderables know: a renderable's Render hands itself to the service
// of its kind, and the layer sets the transforms and states and draws. The picture layer
// implements it with the shared drawing services (drawing_services.h); a layer variant may wrap a
// service in states of its own.

#include <cstdint>

#include "render/mesh.h"
#include "render/picture_quad.h"

struct FrameContext;
namespace platform::effect {
class Effect;
}

class LayerDrawing {
public:
    // Corner markers of a selected object; `handles` draws one marker per corner, `steady` stops
    // the pulsing.
    virtual void DrawSelectionMarkers(FrameContext& context, SimpleMesh<OutlineVertex>& quad, bool handles,
                                      bool steady) = 0;
    // A picture-space quad drawn through every pass of the effect's current technique.
    virtual void DrawEffectQuad(FrameContext& context, SimpleMesh<PictureVertex>& quad,
                                platform::effect::Effect& effect) = 0;
    virtual void DrawMeshInstances(FrameContext& context, InstancedMesh& mesh) = 0;
    virtual void DrawSpriteArray(FrameContext& context, SpriteMesh& sprites) = 0;
    // Each instance drawn twice: back faces, then front faces.
    virtual void DrawTwoSidedInstances(FrameContext& context, InstancedMesh& mesh) = 0;
    // The texture offered as the scene drawn so far: the picture, or a capture handed over by
    // the layer while it draws its renderables.
    virtual platform::gfx::TexturePtr& SceneTextureSlot() = 0;
    virtual PictureQuad& GetPictureQuad() = 0;
    virtual std::uint32_t PictureWidth() const = 0;   // pixels
    virtual std::uint32_t PictureHeight() const = 0;  // pixels

protected:
    ~LayerDrawing() = default;
};
