#pragma once
// The drawing interface that renderables know: a renderable's Render hands itself to the service
// of its kind, and the layer sets the transforms and states and draws. The picture layer
// (DS_2D_Light) implements it; the layer family is created from documents by class name.

#include <cstdint>

#include "document/iof_item.h"
#include "layers/ds_mesh.h"
#include "layers/picture_quad.h"

namespace platform::effect {
class Effect;
}

class DS_ABRender : public DS_IOF_Item {
public:
    // Corner markers of a selected object; `handles` draws one marker per corner, `steady` stops
    // the pulsing.
    virtual void DrawSelectionMarkers(DS_SimpleMesh<DX_V::PC>& quad, bool handles, bool steady) = 0;
    // A picture-space quad drawn through every pass of the effect's current technique.
    virtual void DrawEffectQuad(DS_SimpleMesh<DX_V::PT>& quad, platform::effect::Effect& effect) = 0;
    virtual void DrawMeshInstances(DS_InstancedMesh& mesh) = 0;
    virtual void DrawSpriteArray(DS_SpriteArrayT<DX_V::PCT>& sprites) = 0;
    // Each instance drawn twice: back faces, then front faces.
    virtual void DrawTwoSidedInstances(DS_InstancedMesh& mesh) = 0;
    // The texture offered as the scene drawn so far: the picture, or a capture handed over by
    // DrawRenderables.
    virtual platform::gfx::TexturePtr& SceneTextureSlot() = 0;
    virtual PictureQuad& GetPictureQuad() = 0;
    virtual std::uint32_t PictureWidth() const = 0;   // pixels
    virtual std::uint32_t PictureHeight() const = 0;  // pixels

protected:
    using DS_IOF_Item::DS_IOF_Item;
};
