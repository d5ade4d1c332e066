#include "layers/water/water_ring_layer.h"

#include "params/param_fields.h"
#include "render/draw_states.h"
#include "render/drawing_services.h"

using namespace platform::gfx;
using platform::math::Matrix4;

namespace {

constexpr float kDefaultAspect = 0.75f;  // of a picture without size: 4 : 3
constexpr float kHalfDepth = rings::Surface::kDepth / 2.0f;
constexpr float kNear = -1.0f;  // the water camera's depth range, world units
constexpr float kFar = 2000.0f;

// The eye above the water at (0, 120, 0), looking straight down, with world z running down the
// target and x across it.
Matrix4 WaterView() {
    Matrix4 pose = platform::math::RotationX(-1.5707964f);
    pose.m[3][1] = rings::Surface::kEyeHeight;
    return platform::math::Inverse(pose).value_or(Matrix4::Identity());
}

Light WaterLight() {
    Light light;
    light.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.specular = {1.0f, 1.0f, 1.0f, 0.0f};
    light.direction = {0.5f, -1.0f, 1.0f};
    return light;
}

void SetUpScaled(ScaledParam<float>& parameter, float scale, std::uint32_t value) {
    parameter.SetScale(scale, 0.0f);
    parameter.SetValue(value);
}

}  // namespace

WaterRingLayer::WaterRingLayer() : waterView_(WaterView()) {
    SetRecordVersion(kCurrentVersion);
    SetUpScaled(dropRate, 0.016666668f, 30);
    SetUpScaled(glint, 0.01f, 90);
    SetUpScaled(glintPower, 0.79999995f, 50);
}

WaterRingLayer::~WaterRingLayer() = default;

void WaterRingLayer::WalkFields(FieldWalk& walk) {
    if (RecordVersion() > 1) {
        walk.UInt("coupling", coupling.StoredValue());
        walk.UInt("rowDensity", rowDensity.StoredValue());
        walk.UInt("columnDensity", columnDensity.StoredValue());
        walk.UInt("dropStrength", dropStrength.StoredValue());
        walk.UInt("persistence", persistence.StoredValue());
        walk.UInt("refractionDepth", refractionDepth.StoredValue());
        WalkNotified(walk, "dropRate", dropRate);
        WalkNotified(walk, "glint", glint);
        WalkNotified(walk, "glintPower", glintPower);
    }
    walk.ValueNames({"water over the picture", "water over the whole scene"});
    walk.Int("mode", mode.StoredValue());
    WalkPictureLayerLevel(walk);
}

// --- Device life

void WaterRingLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    if (context.device == nullptr) return;
    BuildGrid(*context.device, true);
    surface_.DropAtRandom();
}

void WaterRingLayer::OnShow(FrameContext& /*context*/) { calmAtReset_ = true; }

void WaterRingLayer::OnResetDevice(FrameContext& context) {
    if (context.device != nullptr) {
        BuildGrid(*context.device, calmAtReset_);
        surface_.DropAtRandom();
    }
    calmAtReset_ = false;
    Resize(context, ownWidth_, ownHeight_);
    PictureLayer::OnResetDevice(context);
}

void WaterRingLayer::OnLostDevice(FrameContext& context) {
    PictureLayer::OnLostDevice(context);
    ReleaseGrid();
}

float WaterRingLayer::PictureAspect() const {
    if (PictureWidth() == 0 || PictureHeight() == 0) return kDefaultAspect;
    return static_cast<float>(PictureHeight()) / static_cast<float>(PictureWidth());
}

void WaterRingLayer::BuildGrid(GfxDevice& device, bool calm) {
    surface_.settings = rings::SettingsFor(coupling.Value(), dropStrength.Value(), persistence.Value(),
                                           refractionDepth.Value());
    surface_.Shape(rings::GridFor(PictureAspect(), columnDensity.Value(), rowDensity.Value()), PictureAspect());
    if (calm) surface_.Calm();
    ReleaseGrid();
    const std::uint32_t cells = surface_.GridSize().Cells();
    const std::vector<std::uint16_t> indices = rings::StripIndices(surface_.GridSize());
    const auto triangles = static_cast<std::uint32_t>(indices.size() - 2);
    if (!mesh_.CreateVertices(device, cells, PrimitiveType::TriangleStrip, triangles, Usage::Dynamic, Pool::Default) ||
        !mesh_.CreateIndices(device, indices, triangles, Usage::None, Pool::Default)) {
        ReleaseGrid();
        return;
    }
    WriteVertices();
}

void WaterRingLayer::ReleaseGrid() {
    mesh_.ReleaseVertices();
    mesh_.indexBuffer.reset();
    mesh_.indexedPrimitiveCount = 0;
}

void WaterRingLayer::WriteVertices() {
    const auto vertices = mesh_.LockVertices();
    if (vertices.empty()) return;
    surface_.WriteVertices(vertices);
    mesh_.UnlockVertices();
}

// --- Frame

void WaterRingLayer::Update(FrameContext& context) {
    const float time = context.time;
    if (time < lastDrop_) lastDrop_ = time;
    const float rate = dropRate.Result();  // drops per second
    if (rate > 0.0f && time - lastDrop_ > 1.0f / rate) {
        surface_.DropAtRandom();
        lastDrop_ = time;
    }
    surface_.Step();
    WriteVertices();
}

// Stretched over the target, the view is exactly the water; otherwise it keeps the water's aspect
// and, fitted, widens on the axis the target has to spare or, filled, narrows on the other.
void WaterRingLayer::Resize(FrameContext& context, std::int32_t width, std::int32_t height) {
    ownWidth_ = width;
    ownHeight_ = height;
    if (width <= 0 || height <= 0) return;
    PictureLayer::Resize(context, width, height);
    const float aspect = PictureAspect();
    float halfWidth = rings::Surface::kDepth / aspect * 0.5f;
    float halfHeight = kHalfDepth;
    if (!fillTarget_) {
        const float targetAspect = static_cast<float>(width) / static_cast<float>(height);
        const bool widerTarget = aspect * targetAspect > 1.0f;
        if (widerTarget != fill) {
            halfWidth = targetAspect * kHalfDepth;
        } else {
            halfHeight = halfWidth / targetAspect;
        }
    }
    viewHalfWidth_ = halfWidth;
    viewHalfHeight_ = halfHeight;
    waterProjection_ = platform::math::OrthoOffCenterRH(-halfWidth, halfWidth, -halfHeight, halfHeight, kNear, kFar);
}

void WaterRingLayer::SetStretch(FrameContext& context, bool on) { ApplyFill(context, on); }

void WaterRingLayer::ApplyFill(FrameContext& context, bool fill) {
    fillTarget_ = fill;
    stretch = fill;
    PictureLayer::Resize(context, targetWidth, targetHeight);
    Resize(context, ownWidth_, ownHeight_);
}

// The fill in force before the capture comes back when it ends.
void WaterRingLayer::BeginSceneCapture(FrameContext& context) {
    PictureLayer::BeginSceneCapture(context);
    if (mode.Value() == kOverScene || !Capturing()) return;
    fillBeforeCapture_ = fillTarget_;
    ApplyFill(context, true);
}

TexturePtr& WaterRingLayer::EndSceneCapture(FrameContext& context, bool clear) {
    if (mode.Value() != kOverScene && Capturing()) ApplyFill(context, fillBeforeCapture_);
    return PictureLayer::EndSceneCapture(context, clear);
}

bool WaterRingLayer::NeedsSceneCapture() const {
    return mode.Value() == kOverScene && mesh_.vertexBuffer && mesh_.indexBuffer;
}

void WaterRingLayer::DrawPicture(FrameContext& context) {
    if (context.device == nullptr || mode.Value() == kOverScene || !mesh_.indexBuffer || !pictureQuad.texture) {
        PictureLayer::DrawPicture(context);
        return;
    }
    DrawWater(*context.device, pictureQuad.texture);
}

void WaterRingLayer::DrawBars(FrameContext& context) {
    if (mode.Value() != kOverScene) {
        PictureLayer::DrawBars(context);
        return;
    }
    if (context.device == nullptr || !Capturing() || !mesh_.indexBuffer) return;
    const TexturePtr scene = EndSceneCapture(context, true);
    DrawWater(*context.device, scene);
}

// The device lets go of the texture and the buffers afterwards: default-pool objects must all
// be released before the device can be reset.
void WaterRingLayer::DrawWater(GfxDevice& device, const TexturePtr& texture) {
    ApplyDrawStates(device, kTextureStates);
    device.SetRenderState(RenderState::Lighting, true);
    device.SetRenderState(RenderState::SpecularEnable, true);
    device.SetRenderState(RenderState::Ambient, 0u);
    device.SetLight(0, WaterLight());
    device.LightEnable(0, true);
    Material material;
    material.diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
    material.specular = {glint.Result(), glint.Result(), glint.Result(), 0.0f};
    material.power = glintPower.Result();
    device.SetMaterial(material);
    device.SetTransform(TransformState::World, Matrix4::Identity());
    device.SetTransform(TransformState::View, waterView_);
    device.SetTransform(TransformState::Projection, waterProjection_);
    device.SetTexture(0, texture);
    device.SetIndices(mesh_.indexBuffer);
    drawing::SetVertexStream(device, mesh_);
    device.DrawIndexedPrimitive(PrimitiveType::TriangleStrip, 0, 0, mesh_.vertexCount, 0, mesh_.indexedPrimitiveCount);
    device.SetTexture(0, nullptr);
    device.SetIndices(nullptr);
    device.SetStreamSource(0, nullptr, 0, 0);
}
