#include "layers/water/underwater_layer.h"

#include "layers/water/bump_stages.h"
#include "layers/water/underwater_wobble.h"
#include "params/param_fields.h"
#include "render/drawing_services.h"

using namespace platform::gfx;
using underwater::kQuadHalfSide;

namespace {

// Scene coordinates of the quad's vertices, just inside the capture's edges; the first vertex sits
// at the plane's bottom-left, which shows the scene's bottom-left.
constexpr std::array<std::array<float, 2>, 4> kSceneCoordinates = {{{0.01f, 0.99f}, {0.01f, 0.01f}, {0.99f, 0.99f}, {0.99f, 0.01f}}};
constexpr std::array<std::array<float, 2>, 4> kFirstPlacement = {
    {{-kQuadHalfSide, -kQuadHalfSide}, {-kQuadHalfSide, kQuadHalfSide}, {kQuadHalfSide, -kQuadHalfSide}, {kQuadHalfSide, kQuadHalfSide}}};

}  // namespace

UnderwaterLayer::UnderwaterLayer() { SetRecordVersion(kCurrentVersion); }

UnderwaterLayer::~UnderwaterLayer() = default;

void UnderwaterLayer::WalkFields(FieldWalk& walk) {
    WalkNotified(walk, "speed", clock.speed);
    WalkPictureLayerLevel(walk);
}

void UnderwaterLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    if (context.device == nullptr) return;
    stretch = true;
    PictureLayer::Resize(context, targetWidth, targetHeight);
    rippleMap_ = underwater::CreateRippleMap(*context.device);
    if (!rippleMap_ || !wobbleQuad_.CreateVertices(*context.device, 4, PrimitiveType::TriangleStrip, 2)) return;
    for (std::size_t i = 0; i < wobble_.size(); ++i) {
        wobble_[i] = {kFirstPlacement[i][0], kFirstPlacement[i][1], 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                      kSceneCoordinates[i][0], kSceneCoordinates[i][1]};
    }
    WriteRippleCoordinates();
    UploadWobble();
}

void UnderwaterLayer::Resize(FrameContext& context, std::int32_t width, std::int32_t height) {
    PictureLayer::Resize(context, width, height);
    if (width <= 0 || height <= 0) return;
    const TargetSize target{width, height};
    const PictureRectangle covered = ScaledRectangle(QuadScaling(), PictureWidth(), PictureHeight(), target);
    const auto positions = underwater::WobblePositions(covered, target);
    for (std::size_t i = 0; i < wobble_.size(); ++i) {
        wobble_[i].x = positions[i].x;
        wobble_[i].y = positions[i].y;
        wobble_[i].z = 0.0f;
    }
    UploadWobble();
}

PictureScaling UnderwaterLayer::QuadScaling() const {
    if (fitToPicture_) return PictureScaling::Stretch;
    return fill ? PictureScaling::Fill : PictureScaling::Fit;
}

void UnderwaterLayer::SetStretch(FrameContext& context, bool on) {
    fitToPicture_ = on;
    Resize(context, targetWidth, targetHeight);
}

void UnderwaterLayer::Update(FrameContext& context) {
    clock.Tick(context.time);
    WriteRippleCoordinates();
    UploadWobble();
}

void UnderwaterLayer::WriteRippleCoordinates() {
    const auto coordinates = underwater::RippleCoordinates(clock.Now());
    for (std::size_t i = 0; i < wobble_.size(); ++i) {
        wobble_[i].rippleU = coordinates[i].x;
        wobble_[i].rippleV = coordinates[i].y;
    }
}

void UnderwaterLayer::UploadWobble() {
    const auto vertices = wobbleQuad_.LockVertices();
    if (vertices.empty()) return;
    std::copy(wobble_.begin(), wobble_.end(), vertices.begin());
    wobbleQuad_.UnlockVertices();
}

// Without a running capture the scene went straight to the target: there is nothing to wobble.
// The target is cleared only when the quad leaves margins: stretched or filled, it covers it all.
void UnderwaterLayer::DrawBars(FrameContext& context) {
    if (context.device == nullptr || !Capturing() || !wobbleQuad_.vertexBuffer) return;
    GfxDevice& device = *context.device;
    const TexturePtr scene = EndSceneCapture(context, QuadScaling() == PictureScaling::Fit);
    ApplyBumpStages(device, {.bumpMap = rippleMap_,
                             .bumpAddress = TextureAddress::Wrap,
                             .matrix = {kBumpScale, 0.0f, 0.0f, kBumpScale},
                             .picture = scene,
                             .pictureAddress = TextureAddress::Wrap});
    const underwater::WobbleCamera& camera = underwater::TheWobbleCamera();
    device.SetTransform(TransformState::World, platform::math::Matrix4::Identity());
    device.SetTransform(TransformState::View, camera.view);
    device.SetTransform(TransformState::Projection, camera.projection);
    drawing::DrawMesh(device, wobbleQuad_);
    ReleaseBumpTextures(device);
}
