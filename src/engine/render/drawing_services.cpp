#include "render/drawing_services.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/effect/effect.h"
#include "render/draw_states.h"
#include "render/target_size.h"

using namespace platform::gfx;
using platform::math::Matrix4;

namespace drawing {

namespace {

template <class V>
void DrawIndexed(GfxDevice& device, const IndexedMesh<V>& mesh) {
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, mesh.vertexCount, 0, mesh.indexedPrimitiveCount);
}

// Index buffer and vertex stream of an indexed mesh.
template <class V>
void SetIndexedStream(GfxDevice& device, const IndexedMesh<V>& mesh) {
    device.SetIndices(mesh.indexBuffer);
    SetVertexStream(device, mesh);
}

// Where texture coordinate (u, v) of a picture-space quad sits in the quad's own space: the quad
// runs from (0, 0) to (width, height) pixels, with texture coordinates 0..1 spanning it.
platform::math::Vector3 QuadPoint(float u, float v, float width, float height) { return {u * width, v * height, 0.0f}; }

bool EmptyRect(const ScissorRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// The current target's size in pixels; zero without one.
TargetSize CurrentTargetSize(GfxDevice& device) {
    const SurfacePtr target = device.GetRenderTarget(0);
    if (!target) return {};
    const SurfaceDesc desc = target->Desc();
    return {static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
}

// The target pixels a box of the quad's texture coordinates covers when the quad is drawn with
// `toClip`: its four corners on the target (pixel centres on whole numbers), widened by one pixel
// on each side for filtering and rounding, within the target. Nullopt when a corner does not land
// on a finite point.
std::optional<ScissorRect> TargetPixelsOf(const platform::effect::TextureBounds& bounds, float quadWidth,
                                          float quadHeight, const Matrix4& toClip, TargetSize target) {
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const float u : {bounds.u0, bounds.u1}) {
        for (const float v : {bounds.v0, bounds.v1}) {
            const auto clip = platform::math::TransformCoord(QuadPoint(u, v, quadWidth, quadHeight), toClip);
            const float x = (clip.x + 1.0f) * 0.5f * static_cast<float>(target.width) - 0.5f;
            const float y = (1.0f - clip.y) * 0.5f * static_cast<float>(target.height) - 0.5f;
            if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Pixel i is drawn when its centre i lies inside: columns ceil(left)..floor(right), plus one more each side.
    const auto within = [](float value, std::int32_t size) {
        return static_cast<std::int32_t>(std::clamp(value, 0.0f, static_cast<float>(size)));
    };
    return ScissorRect{within(std::floor(left) - 1.0f, target.width), within(std::floor(top) - 1.0f, target.height),
                       within(std::floor(right) + 2.0f, target.width),
                       within(std::floor(bottom) + 2.0f, target.height)};
}

// The scissor rectangle a pass of the effect may be confined to on the current target; nullopt
// when the pass can change pixels anywhere on the quad (or the quad does not map to the target).
std::optional<ScissorRect> PassScissor(GfxDevice& device, platform::effect::Effect& effect, std::uint32_t pass,
                                       const Matrix4& toClip, float quadWidth, float quadHeight) {
    const std::optional<platform::effect::TextureBounds> bounds = effect.PassClipBounds(pass);
    const TargetSize target = CurrentTargetSize(device);
    if (!bounds || target.width <= 0 || target.height <= 0) return std::nullopt;
    if (bounds->Empty()) return ScissorRect{};
    return TargetPixelsOf(*bounds, quadWidth, quadHeight, toClip, target);
}

}  // namespace

Matrix4 PictureSpace(const FrameNode& frame, const SceneCamera& camera) { return frame.matrix * camera.pictureMatrix; }

void DrawPicture(GfxDevice& device, const SceneCamera& camera, const PictureQuad& quad) {
    if (!quad.texture || quad.picture.width == 0 || quad.picture.height == 0) return;
    ApplyDrawStates(device, kTextureStates);
    ApplyCameraTransforms(device, camera);
    device.SetTransform(TransformState::World, PictureSpace(quad, camera));
    device.SetTexture(0, quad.texture);
    DrawMesh(device, quad);
}

void DrawScreenColours(GfxDevice& device, const ColourQuad& quad, bool blend) {
    if (quad.invisible) return;
    DrawStates states = kVertexColourStates;
    states.blend = blend;
    ApplyDrawStates(device, states);
    DrawMesh(device, quad);
}

void DrawOverlay(GfxDevice& device, const OverlayQuad& quad) {
    ApplyDrawStates(device, {.blend = true, .alphaOp = TextureOp::Modulate});
    device.SetTexture(0, quad.texture);
    DrawMesh(device, quad);
}

// The effect's passes set everything else they need and restore it. Leaves the scissor test off.
void DrawEffectQuad(GfxDevice& device, const SceneCamera& camera, SimpleMesh<PictureVertex>& quad,
                    platform::effect::Effect& effect, std::uint32_t pictureWidth, std::uint32_t pictureHeight) {
    if (!quad.vertexBuffer) return;
    ApplyDrawStates(device, kTextureStates);
    ApplyCameraTransforms(device, camera);
    const Matrix4 world = PictureSpace(quad, camera);
    device.SetTransform(TransformState::World, world);
    SetVertexStream(device, quad);
    const Matrix4 toClip = world * camera.view * camera.projection;
    const std::uint32_t passes = effect.Begin();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        const std::optional<ScissorRect> scissor = PassScissor(device, effect, pass, toClip,
                                                               static_cast<float>(pictureWidth),
                                                               static_cast<float>(pictureHeight));
        if (effect.BeginPass(pass) && !(scissor && EmptyRect(*scissor))) {
            device.SetRenderState(RenderState::ScissorTestEnable, scissor.has_value());
            if (scissor) device.SetScissorRect(*scissor);
            device.DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
        }
        effect.EndPass();
    }
    effect.End();
    device.SetRenderState(RenderState::ScissorTestEnable, false);
}

void DrawSpriteArray(GfxDevice& device, const SceneCamera& camera, SpriteMesh& sprites) {
    const TexturePtr texture = sprites.CurrentTexture();
    if (!texture || !sprites.vertexBuffer || !sprites.indexBuffer) return;
    const TexturePtr overlay = sprites.OverlayTexture();
    const bool adds = sprites.BlendMode() == 1;
    ApplyDrawStates(device, {.blend = true,
                             .destination = (overlay || !adds) ? Blend::InvSrcAlpha : Blend::One,
                             .colourOp = TextureOp::Modulate,
                             .alphaOp = TextureOp::Modulate});
    ApplyCameraTransforms(device, camera);
    device.SetTransform(TransformState::World, PictureSpace(sprites, camera));
    device.SetTexture(0, texture);
    SetIndexedStream(device, sprites);
    DrawIndexed(device, sprites);
    if (!overlay) return;
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTexture(0, overlay);
    if (adds) device.SetRenderState(RenderState::DestBlend, Blend::One);
    DrawIndexed(device, sprites);
}

// A translucent mesh is drawn a second time with the other faces.
void DrawMeshInstances(GfxDevice& device, const SceneCamera& camera, InstancedMesh& mesh) {
    if (!mesh.vertexBuffer || !mesh.indexBuffer) return;
    const bool translucent = mesh.Translucent();
    ApplyDrawStates(device, {.blend = translucent});
    ApplyCameraTransforms(device, camera);
    device.SetTexture(0, mesh.Texture());
    SetIndexedStream(device, mesh);
    const auto drawAll = [&](bool frontFirst) {
        for (const FrameNode* instance : mesh.Instances()) {
            device.SetTransform(TransformState::World, PictureSpace(*instance, camera));
            device.SetRenderState(RenderState::CullMode, (instance->mirrored == frontFirst) ? Cull::CCW : Cull::CW);
            DrawIndexed(device, mesh);
        }
    };
    drawAll(true);
    if (translucent) drawAll(false);
}

void DrawTwoSidedInstances(GfxDevice& device, const SceneCamera& camera, InstancedMesh& mesh) {
    if (!mesh.vertexBuffer || !mesh.indexBuffer) return;
    ApplyDrawStates(device, {.blend = true});
    ApplyCameraTransforms(device, camera);
    device.SetTexture(0, mesh.Texture());
    SetIndexedStream(device, mesh);
    for (const FrameNode* instance : mesh.Instances()) {
        device.SetTransform(TransformState::World, PictureSpace(*instance, camera));
        device.SetRenderState(RenderState::CullMode, Cull::CCW);
        DrawIndexed(device, mesh);
        device.SetRenderState(RenderState::CullMode, Cull::CW);
        DrawIndexed(device, mesh);
    }
}

}  // namespace drawing
