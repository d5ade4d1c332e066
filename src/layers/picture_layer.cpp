#include "layers/picture_layer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>

#include "document/resource_record.h"
#include "document/item_registry.h"
#include "document/resource_loading.h"
#include "render/renderable.h"
#include "render/scene_camera.h"
#include "platform/effect/effect.h"
#include "platform/gfx/current_device.h"

using namespace platform::gfx;
using platform::math::Matrix4;

namespace {

const RegisterClass<PictureLayer, PictureLayer> kRegistration{u"DS_2D_Light"};

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;
constexpr float kMarkerSize = 60.0f;  // pixels, the side of one corner marker

Matrix4 PictureSpace(const FrameNode& frame) { return frame.matrix * CurrentSceneCamera().pictureMatrix; }

template <class V>
void SetVertexStream(GfxDevice& device, const SimpleMesh<V>& mesh) {
    device.SetProgram(nullptr);
    device.SetFVF(V::kFvf);
    device.SetStreamSource(0, mesh.vertexBuffer, 0, sizeof(V));
}

template <class V>
void DrawMesh(GfxDevice& device, const SimpleMesh<V>& mesh) {
    if (!mesh.vertexBuffer) return;
    SetVertexStream(device, mesh);
    device.DrawPrimitive(mesh.primitiveType, 0, mesh.primitiveCount);
}

template <class V>
void DrawIndexed(GfxDevice& device, const IndexedMesh<V>& mesh) {
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 0, mesh.vertexCount, 0, mesh.indexedPrimitiveCount);
}

void SetStageArguments(GfxDevice& device, TextureArg argument) {
    device.SetTextureStageState(0, StageState::ColorArg1, argument);
    device.SetTextureStageState(0, StageState::AlphaArg1, argument);
}

void SetCull(GfxDevice& device, Cull cull) { device.SetRenderState(RenderState::CullMode, cull); }

// Seconds of the wall clock modulo 1000, with milliseconds: what the selection markers pulse by.
double MarkerClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<double>((milliseconds / 1000) % 1000) + static_cast<double>(milliseconds % 1000) / 1000.0;
}

std::uint32_t MarkerAlpha(bool handles, bool steady) {
    const double t = MarkerClock();
    if (!handles) {
        const double pulse = std::sin(5.0 * t);
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(207.0 * pulse * pulse + 48.0) / 3 + 80);
    }
    if (steady) return 255;
    const double pulse = std::sin(2.5 * t);
    return static_cast<std::uint32_t>(207.0 * pulse * pulse + 48.0);
}

// Where a picture-space point lands on the back buffer, in pixels.
std::pair<float, float> ScreenPosition(const OutlineVertex& vertex, const Matrix4& world, TargetSize backBuffer) {
    const SceneCamera& camera = CurrentSceneCamera();
    const auto clip = platform::math::TransformCoord({vertex.x, vertex.y, vertex.z}, world * camera.view * camera.projection);
    return {(clip.x + 1.0f) * 0.5f * static_cast<float>(backBuffer.width),
            (1.0f - clip.y) * 0.5f * static_cast<float>(backBuffer.height)};
}

// Where texture coordinate (u, v) of the picture quad sits in the quad's own space: the quad runs
// from (0, 0) to (width, height) pixels, with texture coordinates 0..1 spanning it.
platform::math::Vector3 PictureQuadPoint(float u, float v, float width, float height) {
    return {u * width, v * height, 0.0f};
}

bool EmptyRect(const ScissorRect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// The current target's size in pixels; zero without one.
TargetSize CurrentTargetSize(GfxDevice& device) {
    const SurfacePtr target = device.GetRenderTarget(0);
    if (!target) return {};
    const SurfaceDesc desc = target->Desc();
    return {static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
}

// The target pixels a box of the picture quad's texture coordinates covers when the quad is drawn
// with `world` and the camera: its four corners on the target (pixel centres on whole numbers),
// widened by one pixel on each side for filtering and rounding, within the target. Nullopt when a
// corner does not land on a finite point.
std::optional<ScissorRect> TargetPixelsOf(const platform::effect::TextureBounds& bounds, float quadWidth,
                                          float quadHeight, const Matrix4& world, TargetSize target) {
    const SceneCamera& camera = CurrentSceneCamera();
    const Matrix4 toClip = world * camera.view * camera.projection;
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const float u : {bounds.u0, bounds.u1}) {
        for (const float v : {bounds.v0, bounds.v1}) {
            const auto clip = platform::math::TransformCoord(PictureQuadPoint(u, v, quadWidth, quadHeight), toClip);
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

}  // namespace

PictureLayer::PictureLayer() : LayerDrawing(kCurrentVersion) {
    Bind(imageLink, std::make_unique<ChangeController<PictureLayer>>(&PictureLayer::ReloadPicture, *this), controls);
    controls.FinishConstruction();
}

PictureLayer::~PictureLayer() = default;

void PictureLayer::WalkFields(FieldWalk& walk) {
    if (RecordVersion() > 1) WalkLink(walk, "picture", imageLink);
}

// --- Device life

void PictureLayer::OnCreateDevice() {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr) return;
    pictureQuad.CreateVertices(*device, 4, PrimitiveType::TriangleStrip, 2);
    LoadPicture();
    CreateBars();
    if (auto manager = CurrentResourceManager()) {
        for (std::size_t i = 0; i < kMarkerIds.size(); ++i) {
            markerTextures[i] = ProgramTexture(kMarkerIds[i], manager->Cache());
        }
    }
}

void PictureLayer::LoadPicture() {
    pictureQuad.picture = {};
    pictureQuad.texture.reset();
    if (auto manager = CurrentResourceManager()) {
        const TextureSet& set = manager->GetTextureSet(imageLink);
        pictureQuad.picture = {set.Empty() ? nullptr : set.textures.front(), set.width, set.height, set.aspect};
        pictureQuad.texture = pictureQuad.picture.texture;
    }
    WritePictureVertices();
}

void PictureLayer::WritePictureVertices() {
    const auto vertices = pictureQuad.LockVertices();
    if (vertices.empty()) return;
    const auto width = static_cast<float>(pictureQuad.picture.width);
    const auto height = static_cast<float>(pictureQuad.picture.height);
    constexpr std::array<std::array<float, 2>, 4> kCorners = {{{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}}};
    for (std::size_t i = 0; i < kCorners.size(); ++i) {
        const auto [u, v] = kCorners[i];
        const platform::math::Vector3 point = PictureQuadPoint(u, v, width, height);
        vertices[i] = {point.x, point.y, point.z, u, v};
    }
    pictureQuad.UnlockVertices();
}

void PictureLayer::CreateBars() {
    GfxDevice* device = CurrentDevice();
    const TargetSize backBuffer = BackBufferSize({0, 0});
    const auto whole = BarBox{0.0f, 0.0f, static_cast<float>(backBuffer.width), static_cast<float>(backBuffer.height)};
    for (auto& bar : bars) {
        if (!bar.CreateVertices(*device, 4, PrimitiveType::TriangleStrip, 2)) continue;
        const auto vertices = bar.LockVertices();
        if (vertices.empty()) continue;
        vertices[0] = {whole.x0, whole.y1, 0.0f, 1.0f, kOpaqueBlack};
        vertices[1] = {whole.x0, whole.y0, 0.0f, 1.0f, kOpaqueBlack};
        vertices[2] = {whole.x1, whole.y1, 0.0f, 1.0f, kOpaqueBlack};
        vertices[3] = {whole.x1, whole.y0, 0.0f, 1.0f, kOpaqueBlack};
        bar.UnlockVertices();
    }
}

void PictureLayer::OnResetDevice() {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr) return;
    device->SetRenderState(RenderState::ZEnable, false);
    device->SetRenderState(RenderState::ZWriteEnable, false);
    device->SetRenderState(RenderState::Lighting, false);
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::AddressU, TextureAddress::Mirror);
    device->SetSamplerState(0, SamplerState::AddressV, TextureAddress::Mirror);
    device->SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1});
    device->SetTextureStageState(0, StageState::TexCoordIndex, TexCoordSource{0});
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Current);
    device->SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    if (auto manager = CurrentResourceManager()) manager->OnResetDevice();
    const TargetSize backBuffer = BackBufferSize({0, 0});
    captureTargets.CreateTargets(*device, static_cast<std::uint32_t>(backBuffer.width),
                                 static_cast<std::uint32_t>(backBuffer.height));
}

void PictureLayer::OnLostDevice() {
    captureTargets.Release();
    if (auto manager = CurrentResourceManager()) manager->OnLostDevice();
}

// --- Geometry

void PictureLayer::Update(float) {}

PictureRectangle PictureLayer::ShownRectangle() const {
    return stretch ? StretchedRectangle(Target()) : FittedRectangle(PictureWidth(), PictureHeight(), Target());
}

void PictureLayer::Resize(std::int32_t width, std::int32_t height) {
    targetWidth = width;
    targetHeight = height;
    const TargetSize backBuffer = BackBufferSize(Target());
    const PictureRectangle onBackBuffer = ScaleToBackBuffer(ShownRectangle(), Target(), backBuffer);
    WriteBars(onBackBuffer);
    SetUpCamera(CurrentDevice(), Target(), onBackBuffer, backBuffer, PictureWidth(), PictureHeight(), stretch);
    PublishPlacement(backBuffer);
}

void PictureLayer::WriteBars(const PictureRectangle& onBackBuffer) {
    const auto boxes = BarBoxes(onBackBuffer);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const auto vertices = bars[i].LockVertices();
        if (vertices.empty()) continue;
        const BarBox& box = boxes[i];
        const float corners[4][2] = {{box.x0, box.y1}, {box.x0, box.y0}, {box.x1, box.y1}, {box.x1, box.y0}};
        for (std::size_t v = 0; v < 4; ++v) {
            vertices[v].x = corners[v][0];
            vertices[v].y = corners[v][1];
            vertices[v].z = 0.0f;
            vertices[v].rhw = 1.0f;
        }
        bars[i].UnlockVertices();
    }
}

void PictureLayer::PublishPlacement(TargetSize backBuffer) {
    PicturePlacement& placement = CurrentPicturePlacement();
    placement.rectangle =
        ScaleToBackBuffer(FittedRectangle(PictureWidth(), PictureHeight(), Target()), Target(), backBuffer);
    placement.scaleX = targetWidth == 0 ? 0.0f : static_cast<float>(backBuffer.width) / static_cast<float>(targetWidth);
    placement.scaleY =
        targetHeight == 0 ? 0.0f : static_cast<float>(backBuffer.height) / static_cast<float>(targetHeight);
    placement.pictureWidth = PictureWidth();
    placement.pictureHeight = PictureHeight();
}

void PictureLayer::SetStretch(bool on) {
    stretch = on;
    Resize(targetWidth, targetHeight);
}

void PictureLayer::ReloadPicture() {
    LoadPicture();
    Resize(targetWidth, targetHeight);
}

// --- Scene capture

void PictureLayer::BeginSceneCapture() {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !captureTargets.Begin(*device)) return;
    const TargetSize backBuffer = BackBufferSize(Target());
    SetUpCamera(device, Target(), ScaleToBackBuffer(StretchedRectangle(Target()), Target(), backBuffer), backBuffer,
                PictureWidth(), PictureHeight(), true);
}

TexturePtr& PictureLayer::EndSceneCapture(bool clear) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !captureTargets.Capturing()) return captureTargets.Current();
    const TargetSize backBuffer = BackBufferSize(Target());
    SetUpCamera(device, Target(), ScaleToBackBuffer(ShownRectangle(), Target(), backBuffer), backBuffer, PictureWidth(),
                PictureHeight(), stretch);
    captureTargets.End(*device);
    if (clear) device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kOpaqueBlack, 1.0f, 0);
    return captureTargets.Current();
}

void PictureLayer::DrawRenderables(const std::vector<std::shared_ptr<Renderable>>& renderables,
                                  std::int32_t captureCount) {
    GfxDevice* device = CurrentDevice();
    sceneTexture = pictureQuad.texture;
    for (auto it = renderables.rbegin(); it != renderables.rend(); ++it) {
        if (!*it) continue;
        if ((*it)->NeedsBackground()) {
            --captureCount;
            const bool flip = captureCount > 0 && device != nullptr && captureTargets.Capturing();
            sceneTexture = flip ? captureTargets.Flip(*device) : EndSceneCapture(false);
        }
        (*it)->Render(*this);
        sceneTexture = pictureQuad.texture;
    }
}

// --- Drawing

// World, view and projection from the camera, world then the picture quad's; its texture, its
// strip. Nothing else is touched. A picture that did not load leaves its area black.
void PictureLayer::DrawPicture() {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr) return;
    if (pictureQuad.texture && PictureWidth() > 0 && PictureHeight() > 0) {
        ApplyCameraTransforms(*device);
        device->SetTransform(TransformState::World, PictureSpace(pictureQuad));
        device->SetTexture(0, pictureQuad.texture);
        DrawMesh(*device, pictureQuad);
    } else if (captureTargets.Capturing()) {
        device->Clear(ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
    }
    if (fixedViewQuad) DrawOverlayQuad(*fixedViewQuad);
}

// Stage 0 arguments from the vertex colour while drawing, back to the texture after.
void PictureLayer::DrawBars() {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || stretch) return;
    SetStageArguments(*device, TextureArg::Diffuse);
    for (const auto& bar : bars) DrawMesh(*device, bar);
    SetStageArguments(*device, TextureArg::Texture);
}

// Alpha blending on (and left on), stage 0 arguments from the vertex colour, back to the texture.
void PictureLayer::DrawColourQuad(ColourQuad& quad) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr) return;
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    SetStageArguments(*device, TextureArg::Diffuse);
    if (!quad.invisible) DrawMesh(*device, quad);
    SetStageArguments(*device, TextureArg::Texture);
}

// Source-alpha blending on (and left on), depth off, alpha texture x vertex, back to select.
void PictureLayer::DrawOverlayQuad(OverlayQuad& quad) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr) return;
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetRenderState(RenderState::ZEnable, false);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTexture(0, quad.texture);
    DrawMesh(*device, quad);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
}

// The scissor rectangle a pass of the effect may be confined to on the current target; nullopt
// when the pass can change pixels anywhere on the quad (or the quad does not map to the target).
std::optional<ScissorRect> PictureLayer::PassScissor(GfxDevice& device, platform::effect::Effect& effect,
                                                    std::uint32_t pass, const Matrix4& world) {
    const std::optional<platform::effect::TextureBounds> bounds = effect.PassClipBounds(pass);
    const TargetSize target = CurrentTargetSize(device);
    if (!bounds || target.width <= 0 || target.height <= 0) return std::nullopt;
    if (bounds->Empty()) return ScissorRect{};
    return TargetPixelsOf(*bounds, static_cast<float>(PictureWidth()), static_cast<float>(PictureHeight()), world,
                          target);
}

// The effect quad is the picture quad (PictureQuadPoint). World = quad x picture matrix; the
// effect's passes set everything else and restore it. A pass that says where it can change the
// target (Effect::PassClipBounds) is drawn through a scissor rectangle around that part, and not
// at all when that part is empty. Leaves the scissor test off.
void PictureLayer::DrawEffectQuad(SimpleMesh<PictureVertex>& quad, platform::effect::Effect& effect) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !quad.vertexBuffer) return;
    const Matrix4 world = PictureSpace(quad);
    device->SetTransform(TransformState::World, world);
    SetVertexStream(*device, quad);
    const std::uint32_t passes = effect.Begin();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        const std::optional<ScissorRect> scissor = PassScissor(*device, effect, pass, world);
        if (effect.BeginPass(pass) && !(scissor && EmptyRect(*scissor))) {
            device->SetRenderState(RenderState::ScissorTestEnable, scissor.has_value());
            if (scissor) device->SetScissorRect(*scissor);
            device->DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
        }
        effect.EndPass();
    }
    effect.End();
    device->SetRenderState(RenderState::ScissorTestEnable, false);
}

// Each instance with its own world; the cull order follows its `mirrored` byte, and a
// translucent mesh is blended and drawn again with the other faces. Leaves cull none, blending off.
void PictureLayer::DrawMeshInstances(InstancedMesh& mesh) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !mesh.vertexBuffer || !mesh.indexBuffer) return;
    ApplyCameraTransforms(*device);
    const bool translucent = mesh.Translucent();
    if (translucent) device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetTexture(0, mesh.Texture());
    device->SetIndices(mesh.indexBuffer);
    SetVertexStream(*device, mesh);
    const auto drawAll = [&](bool frontFirst) {
        for (const FrameNode* instance : mesh.Instances()) {
            device->SetTransform(TransformState::World, PictureSpace(*instance));
            SetCull(*device, (instance->mirrored == frontFirst) ? Cull::CCW : Cull::CW);
            DrawIndexed(*device, mesh);
        }
    };
    drawAll(true);
    if (translucent) drawAll(false);
    SetCull(*device, Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
}

// Blended, colour and alpha from the texture alone; every instance drawn with back faces then
// front faces. Leaves cull none, blending off.
void PictureLayer::DrawTwoSidedInstances(InstancedMesh& mesh) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !mesh.vertexBuffer || !mesh.indexBuffer) return;
    ApplyCameraTransforms(*device);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTexture(0, mesh.Texture());
    device->SetIndices(mesh.indexBuffer);
    SetVertexStream(*device, mesh);
    for (const FrameNode* instance : mesh.Instances()) {
        device->SetTransform(TransformState::World, PictureSpace(*instance));
        SetCull(*device, Cull::CCW);
        DrawIndexed(*device, mesh);
        SetCull(*device, Cull::CW);
        DrawIndexed(*device, mesh);
    }
    SetCull(*device, Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
}

// Cull none, blended texture x vertex colour: by source alpha, or added when the array's blend
// mode is 1 and it has no overlay. The overlay is drawn again with its colour alone. Leaves
// blending off, destination blend inverse source alpha, stage 0 modulating.
void PictureLayer::DrawSpriteArray(SpriteMesh& sprites) {
    GfxDevice* device = CurrentDevice();
    const TexturePtr texture = sprites.CurrentTexture();
    if (device == nullptr || !texture || !sprites.vertexBuffer || !sprites.indexBuffer) return;
    const TexturePtr overlay = sprites.OverlayTexture();
    const std::int32_t blend = sprites.BlendMode();
    ApplyCameraTransforms(*device);
    device->SetTransform(TransformState::World, PictureSpace(sprites));
    SetCull(*device, Cull::None);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetRenderState(RenderState::DestBlend, (overlay || blend == 0) ? Blend::InvSrcAlpha : Blend::One);
    device->SetTexture(0, texture);
    device->SetIndices(sprites.indexBuffer);
    SetVertexStream(*device, sprites);
    DrawIndexed(*device, sprites);
    if (overlay) {
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        device->SetTexture(0, overlay);
        if (blend == 1) device->SetRenderState(RenderState::DestBlend, Blend::One);
        DrawIndexed(*device, sprites);
    }
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
}

// The quad filled with its own colours (unless `handles`), then a pulsing marker on its corners:
// one picture on all four, or one handle picture per corner. Markers are screen squares of
// kMarkerSize pixels. Leaves blending off, stage 0 second arguments from the vertex colour.
void PictureLayer::DrawSelectionMarkers(SimpleMesh<OutlineVertex>& quad, bool handles, bool steady) {
    GfxDevice* device = CurrentDevice();
    if (device == nullptr || !quad.vertexBuffer) return;
    device->SetTransform(TransformState::World, PictureSpace(quad));
    if (!handles) {
        device->SetRenderState(RenderState::AlphaBlendEnable, true);
        SetStageArguments(*device, TextureArg::Diffuse);
        DrawMesh(*device, quad);
        SetStageArguments(*device, TextureArg::Texture);
    }
    DrawMarkerPoints(quad, handles, MarkerAlpha(handles, steady));
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    device->SetRenderState(RenderState::AlphaBlendEnable, false);
}

void PictureLayer::DrawMarkerPoints(SimpleMesh<OutlineVertex>& quad, bool handles, std::uint32_t alpha) {
    GfxDevice& device = *CurrentDevice();
    const auto corners = quad.LockVertices();
    if (corners.size() < 4) return;
    const std::array<OutlineVertex, 4> points = {corners[0], corners[1], corners[2], corners[3]};
    quad.UnlockVertices();
    SetCull(device, Cull::None);
    device.SetRenderState(RenderState::AlphaBlendEnable, true);
    device.SetRenderState(RenderState::ZEnable, false);
    device.SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device.SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    device.SetTextureStageState(0, StageState::AlphaArg2, TextureArg::TFactor);
    device.SetRenderState(RenderState::TextureFactor, (alpha << 24) | 0xFFFFFFu);
    // Corner order of the handle pictures: top-left (vertex 1), top-right (3), bottom-right (2),
    // bottom-left (0).
    constexpr std::array<std::size_t, 4> kHandleCorners = {1, 3, 2, 0};
    const TargetSize backBuffer = BackBufferSize({1, 1});
    OverlayQuad marker;
    marker.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t corner = handles ? kHandleCorners[i] : i;
        const auto [x, y] = ScreenPosition(points[corner], PictureSpace(quad), backBuffer);
        const auto vertices = marker.LockVertices();
        if (vertices.empty()) return;
        const float half = kMarkerSize * 0.5f;
        vertices[0] = {x - half, y + half, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
        vertices[1] = {x - half, y - half, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        vertices[2] = {x + half, y + half, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
        vertices[3] = {x + half, y - half, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        marker.UnlockVertices();
        device.SetTexture(0, markerTextures[handles ? i : kMarkerIds.size() - 1]);
        DrawMesh(device, marker);
    }
}

// --- Fixed-size view

void PictureLayer::BeginFixedSizeView(TargetSize size) {
    stretch = true;
    GfxDevice* device = CurrentDevice();
    const float width = static_cast<float>(size.height) * 2.0f / 3.0f;
    const float height = static_cast<float>(size.height) / 3.0f;
    const float left = (static_cast<float>(size.width) - width) * 0.5f;
    const float top = (static_cast<float>(size.height) - height) * 0.5f;
    constexpr std::uint32_t kQuarterWhite = 0x40FFFFFFu;
    fixedViewQuad = std::make_unique<OverlayQuad>();
    if (device != nullptr && fixedViewQuad->CreateVertices(*device, 4, PrimitiveType::TriangleStrip, 2)) {
        if (const auto vertices = fixedViewQuad->LockVertices(); !vertices.empty()) {
            vertices[0] = {left, top + height, 0.0f, 1.0f, kQuarterWhite, 0.0f, 1.0f};
            vertices[1] = {left, top, 0.0f, 1.0f, kQuarterWhite, 0.0f, 0.0f};
            vertices[2] = {left + width, top + height, 0.0f, 1.0f, kQuarterWhite, 1.0f, 1.0f};
            vertices[3] = {left + width, top, 0.0f, 1.0f, kQuarterWhite, 1.0f, 0.0f};
            fixedViewQuad->UnlockVertices();
        }
    }
    if (auto manager = CurrentResourceManager()) fixedViewQuad->texture = ProgramTexture(kFixedViewPicture, manager->Cache());
    PicturePlacement& placement = CurrentPicturePlacement();
    placement.rectangle = StretchedRectangle(size);
    placement.scaleX = 1.0f;
    placement.scaleY = 1.0f;
    placement.pictureWidth = PictureWidth();
    placement.pictureHeight = PictureHeight();
    SetUpCamera(device, size, StretchedRectangle(size), size, PictureWidth(), PictureHeight(), true);
}

void PictureLayer::EndFixedSizeView() {
    stretch = false;
    fixedViewQuad.reset();
}

std::unique_ptr<PictureLayer> ReadLayerItem(FieldWalk& walk) {
    return ReadRegisteredItem<PictureLayer>(walk, "layer");
}

TargetSize BackBufferSize(TargetSize fallback) {
    const GfxDevice* device = CurrentDevice();
    if (device == nullptr) return fallback;
    const BackBufferDesc desc = device->GetBackBufferDesc();
    return {static_cast<std::int32_t>(desc.width), static_cast<std::int32_t>(desc.height)};
}
