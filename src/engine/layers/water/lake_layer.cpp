#include "layers/water/lake_layer.h"

#include <algorithm>
#include <array>

#include "document/resource_resolver.h"
#include "layers/water/lake_geometry.h"
#include "params/param_fields.h"
#include "render/draw_states.h"
#include "render/drawing_services.h"

using namespace platform::gfx;

namespace {

constexpr float kBumpInset = 0.01f;  // where the bump map's coordinates start on each axis

void SetUpScaled(ScaledParam<float>& parameter, float scale, float offset, std::uint32_t value) {
    parameter.SetScale(scale, offset);
    parameter.SetValue(value);
}

}  // namespace

LakeLayer::LakeLayer() : bumpMapId(NewGuid()), bumpMapIdText(FormatGuid(bumpMapId)) {
    SetRecordVersion(kCurrentVersion);
    SetUpScaled(bumpTiling, 0.01f, 0.0f, 100);
    SetUpScaled(horizon, -0.005f, 0.5f, 25);
    SetUpScaled(bumpBlend, 0.01f, 0.0f, 100);
    SetUpScaled(tintOpacity, 0.008f, 0.0f, 31);
    SetUpScaled(tintFade, 0.01f, 0.0f, 58);
}

LakeLayer::~LakeLayer() = default;

void LakeLayer::WalkFields(FieldWalk& walk) {
    if (RecordVersion() > 1) {
        WalkNotified(walk, "bumpTiling", bumpTiling);
        WalkNotified(walk, "speed", clock.speed);
        WalkNotified(walk, "horizon", horizon);
        WalkNotified(walk, "bumpBlend", bumpBlend);
        WalkNotified(walk, "tintOpacity", tintOpacity);
        WalkNotified(walk, "tintFade", tintFade);
        walk.UInt("bumpAmplitude", bumpAmplitude.StoredValue());
        walk.UInt("bandHeight", bandHeight.StoredValue());
        walk.Int("reflectionDetail", reflectionDetail.StoredValue());
        WalkSignedBits(walk, "tint", tint);
    }
    walk.GuidText("bumpMapId", bumpMapIdText, bumpMapId);
    walk.String("auxText", auxText);
    walk.Char("auxFlag", auxFlag);
    WalkPictureLayerLevel(walk);
}

// --- Device life

void LakeLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    if (context.device == nullptr) return;
    CreateWaterBuffers(*context.device);
    BuildWater(context);
    bumpMap_ = context.resources ? context.resources->Mask(bumpMapId) : nullptr;
}

void LakeLayer::ReloadPicture() {
    PictureLayer::ReloadPicture();
    if (context_ != nullptr && context_->device != nullptr) BuildWater(*context_);
}

void LakeLayer::CreateWaterBuffers(GfxDevice& device) {
    waterSurface_.CreateVertices(device, 6, PrimitiveType::TriangleList, 2);
    waterTintQuad_.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2);
    horizonBandQuad_.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2);
}

void LakeLayer::BuildWater(FrameContext& context) {
    BuildMirror(*context.device);
    const float fraction = lake::WaterFraction(horizon.Result());
    water_ = lake::WaterRectangle(PictureWidth(), PictureHeight(), fraction);
    if (!water_) return;
    WriteSurface(*water_);
    WriteTint(*water_);
    WriteBand(*water_, fraction);
}

// A reduced square copy of the whole picture, which the water samples its mirror image from.
void LakeLayer::BuildMirror(GfxDevice& device) {
    reflectionTexture_.reset();
    const TexturePtr& picture = pictureQuad.texture;
    const auto pictureLevel = picture ? picture->LevelDesc(0) : std::nullopt;
    if (!pictureLevel) return;
    const std::uint32_t size = lake::MirrorSize(reflectionDetail.Value(), std::min(kLargestMirror, device.Caps().maxTextureSize));
    TexturePtr mirror = device.CreateTexture(size, size, 1, Usage::None, pictureLevel->format, Pool::Managed);
    if (mirror && device.CopySurface(mirror->GetSurfaceLevel(0), picture->GetSurfaceLevel(0), CopyFilter::Linear)) {
        reflectionTexture_ = std::move(mirror);
    }
}

// Two triangles (horizon-left, bottom-left, bottom-right) and (horizon-left, bottom-right,
// horizon-right); the bump map spans the water from kBumpInset to bumpTiling on each axis.
void LakeLayer::WriteSurface(const PictureRectangle& water) {
    const auto vertices = waterSurface_.LockVertices();
    if (vertices.empty()) return;
    const float tiling = bumpTiling.Result();
    const std::array<std::array<float, 2>, 4> bump = {
        {{kBumpInset, tiling}, {kBumpInset, kBumpInset}, {tiling, tiling}, {tiling, kBumpInset}}};
    const auto corner = [&](std::size_t i) {
        return BumpedVertex{water[i].x, water[i].y, 0.0f, bump[i][0], bump[i][1], water[i].u, water[i].v};
    };
    constexpr std::array<std::size_t, 6> kOrder = {1, 0, 2, 1, 2, 3};
    for (std::size_t i = 0; i < kOrder.size(); ++i) vertices[i] = corner(kOrder[i]);
    waterSurface_.UnlockVertices();
}

// The tint over the water, its alpha from the bottom edge to the horizon.
void LakeLayer::WriteTint(const PictureRectangle& water) {
    const auto vertices = waterTintQuad_.LockVertices();
    if (vertices.empty()) return;
    const lake::TintAlphas alphas = lake::TintAlphasFor(tintOpacity.Result(), tintFade.Result());
    for (std::size_t i = 0; i < 4; ++i) {
        const bool bottom = i % 2 == 0;
        vertices[i] = {water[i].x, water[i].y, 0.0f, tint.ToArgb(bottom ? alphas.bottom : alphas.horizon)};
    }
    waterTintQuad_.UnlockVertices();
}

// The band above the horizon: the horizon's tint at its foot, transparent at its top.
void LakeLayer::WriteBand(const PictureRectangle& water, float fraction) {
    const std::int32_t band = lake::BandHeight(water, PictureHeight(), bandHeight.Value(), fraction);
    bandVisible_ = band > 0;
    const auto vertices = horizonBandQuad_.LockVertices();
    if (vertices.empty()) return;
    const float left = water[0].x;
    const auto right = left + static_cast<float>(static_cast<std::int32_t>(water[3].x - water[0].x));
    const float foot = water[1].y;
    const float top = foot - static_cast<float>(band);
    const std::uint32_t clear = tint.ToArgb(0);
    const std::uint32_t tinted = tint.ToArgb(lake::TintAlphasFor(tintOpacity.Result(), tintFade.Result()).horizon);
    vertices[0] = {left, top, 0.0f, clear};
    vertices[1] = {left, foot, 0.0f, tinted};
    vertices[2] = {right, top, 0.0f, clear};
    vertices[3] = {right, foot, 0.0f, tinted};
    horizonBandQuad_.UnlockVertices();
}

// --- Frame

void LakeLayer::Update(FrameContext& context) {
    clock.Tick(context.time);
    bumpMatrix_ = lake::TurningBumpMatrix(clock.Now());
}

void LakeLayer::DrawPicture(FrameContext& context) {
    PictureLayer::DrawPicture(context);
    if (context.device == nullptr || !water_ || !reflectionTexture_) return;
    DrawWater(*context.device, context.camera);
    DrawTint(*context.device);
}

// In picture pixels, on the picture's transforms; the tint that follows keeps them.
void LakeLayer::DrawWater(GfxDevice& device, const SceneCamera& camera) {
    ApplyBumpStages(device, {.bumpMap = bumpMap_,
                             .bumpAddress = TextureAddress::Clamp,
                             .matrix = bumpMatrix_,
                             .picture = reflectionTexture_,
                             .pictureAddress = TextureAddress::Mirror});
    ApplyCameraTransforms(device, camera);
    device.SetTransform(TransformState::World, drawing::PictureSpace(pictureQuad, camera));
    drawing::DrawMesh(device, waterSurface_);
    ReleaseBumpTextures(device);
}

void LakeLayer::DrawTint(GfxDevice& device) {
    DrawStates states = kVertexColourStates;
    states.blend = true;
    ApplyDrawStates(device, states);
    drawing::DrawMesh(device, waterTintQuad_);
    if (bandVisible_) drawing::DrawMesh(device, horizonBandQuad_);
}
