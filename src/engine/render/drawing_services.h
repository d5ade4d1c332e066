#pragma once
// The drawing services every layer offers its renderables, and the layer's own drawing of its
// picture and screen quads. Each service starts by setting its whole state block (draw_states.h)
// and draws; it leaves nothing that a later draw relies on. Everything in picture pixels is drawn
// with world = the frame's matrix x the camera's picture matrix, and the camera's view and
// projection.
//
//   service              blending                      stage 0                       culling
//   DrawPicture          off                           texture                       none
//   DrawScreenColours    the quad's: off (bars) or by  vertex colour                 none
//                        source alpha (fade)
//   DrawOverlay          by source alpha               texture; alpha texture x      none
//                                                      vertex
//   DrawEffectQuad       the effect's passes           the effect's passes           none
//   DrawSpriteArray      by source alpha, or added     texture x vertex colour       none
//                        (blend mode 1); an overlay    (overlay: texture colour,
//                        drawn again                   alpha x vertex)
//   DrawMeshInstances    by source alpha when          texture                       by each frame's
//                        translucent, drawn again                                    mirrored flag
//                        with the other faces
//   DrawTwoSidedInstances by source alpha              texture                       back, then front

#include <cstdint>

#include "render/mesh.h"
#include "render/picture_quad.h"
#include "render/scene_camera.h"
#include "render/screen_quads.h"

namespace platform::effect {
class Effect;
}

namespace drawing {

// The picture quad with its texture; a quad without a texture draws nothing.
void DrawPicture(platform::gfx::GfxDevice& device, const SceneCamera& camera, const PictureQuad& quad);
// Quads of vertex colours in back-buffer pixels, blended by source alpha when `blend`. A quad
// that is wholly transparent is not drawn.
void DrawScreenColours(platform::gfx::GfxDevice& device, const ColourQuad& quad, bool blend);
void DrawOverlay(platform::gfx::GfxDevice& device, const OverlayQuad& quad);
// A quad in picture pixels drawn through every pass of the effect's current technique. A pass
// that says where it can change the target (Effect::PassClipBounds) is drawn through a scissor
// rectangle around that part, and not at all when that part is empty; `pictureWidth` and
// `pictureHeight` give the quad's size, whose texture coordinates 0..1 span it.
void DrawEffectQuad(platform::gfx::GfxDevice& device, const SceneCamera& camera, SimpleMesh<PictureVertex>& quad,
                    platform::effect::Effect& effect, std::uint32_t pictureWidth, std::uint32_t pictureHeight);
void DrawSpriteArray(platform::gfx::GfxDevice& device, const SceneCamera& camera, SpriteMesh& sprites);
void DrawMeshInstances(platform::gfx::GfxDevice& device, const SceneCamera& camera, InstancedMesh& mesh);
void DrawTwoSidedInstances(platform::gfx::GfxDevice& device, const SceneCamera& camera, InstancedMesh& mesh);

// Vertex format, no program, stream 0; for services of variants that draw meshes of their own.
template <class V>
void SetVertexStream(platform::gfx::GfxDevice& device, const SimpleMesh<V>& mesh) {
    device.SetProgram(nullptr);
    device.SetFVF(V::kFvf);
    device.SetStreamSource(0, mesh.vertexBuffer, 0, sizeof(V));
}

// One draw of the whole mesh with its own primitives; nothing without a vertex buffer.
template <class V>
void DrawMesh(platform::gfx::GfxDevice& device, const SimpleMesh<V>& mesh) {
    if (!mesh.vertexBuffer) return;
    SetVertexStream(device, mesh);
    device.DrawPrimitive(mesh.primitiveType, 0, mesh.primitiveCount);
}

// The frame's world matrix on the camera: frame matrix x picture matrix.
platform::math::Matrix4 PictureSpace(const FrameNode& frame, const SceneCamera& camera);

}  // namespace drawing
