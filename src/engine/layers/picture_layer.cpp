#include "layers/picture_layer.h"

#include <array>

#include "document/item_registry.h"
#include "document/record_level.h"
#include "layers/linked_picture.h"
#include "render/drawing_services.h"
#include "render/renderable.h"

using namespace platform::gfx;

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

}  // namespace

PictureLayer::PictureLayer() : StoredClass(kCurrentVersion) {
    Bind(imageLink, std::make_unique<ChangeController<PictureLayer>>(&PictureLayer::ReloadPicture, *this), controls);
    controls.FinishConstruction();
}

PictureLayer::~PictureLayer() = default;

void PictureLayer::WalkFields(FieldWalk& walk) { WalkPictureLink(walk, RecordVersion()); }

void PictureLayer::WalkPictureLink(FieldWalk& walk, std::int32_t version) {
    if (version > 1) WalkLink(walk, "picture", imageLink);
}

void PictureLayer::WalkPictureLayerLevel(FieldWalk& walk) {
    RecordLevel level(walk, pictureLevel_);
    WalkPictureLink(walk, pictureLevel_.version);
}

// --- Drawing services

void PictureLayer::DrawSelectionMarkers(FrameContext& context, SimpleMesh<OutlineVertex>& quad, bool handles,
                                        bool steady) {
    if (context.device) drawing::DrawSelectionMarkers(*context.device, context.camera, quad, handles, steady, markerTextures);
}

void PictureLayer::DrawEffectQuad(FrameContext& context, SimpleMesh<PictureVertex>& quad,
                                  platform::effect::Effect& effect) {
    if (context.device) {
        drawing::DrawEffectQuad(*context.device, context.camera, quad, effect, PictureWidth(), PictureHeight());
    }
}

void PictureLayer::DrawMeshInstances(FrameContext& context, InstancedMesh& mesh) {
    if (context.device) drawing::DrawMeshInstances(*context.device, context.camera, mesh);
}

void PictureLayer::DrawSpriteArray(FrameContext& context, SpriteMesh& sprites) {
    if (context.device) drawing::DrawSpriteArray(*context.device, context.camera, sprites);
}

void PictureLayer::DrawTwoSidedInstances(FrameContext& context, InstancedMesh& mesh) {
    if (context.device) drawing::DrawTwoSidedInstances(*context.device, context.camera, mesh);
}

// --- Device life

void PictureLayer::OnCreateDevice(FrameContext& context) {
    context_ = &context;
    if (context.device == nullptr) return;
    pictureQuad.CreateVertices(*context.device, 4, PrimitiveType::TriangleStrip, 2);
    LoadPicture(context);
    CreateBlackBars(context, bars);
    if (context.resources) {
        for (std::size_t i = 0; i < drawing::kMarkerPictures.size(); ++i) {
            markerTextures[i] = context.resources->ProgramPicture(drawing::kMarkerPictures[i]);
        }
    }
}

void PictureLayer::LoadPicture(FrameContext& context) {
    pictureQuad.picture = LinkedPicture(context, imageLink);
    pictureQuad.texture = pictureQuad.picture.texture;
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
        vertices[i] = {u * width, v * height, 0.0f, u, v};
    }
    pictureQuad.UnlockVertices();
}

void PictureLayer::CreateBlackBars(FrameContext& context, std::array<ColourQuad, 4>& quads) {
    const TargetSize backBuffer = BackBufferSize(context.device, {0, 0});
    const auto whole = BarBox{0.0f, 0.0f, static_cast<float>(backBuffer.width), static_cast<float>(backBuffer.height)};
    for (auto& bar : quads) {
        if (!bar.CreateVertices(*context.device, 4, PrimitiveType::TriangleStrip, 2)) continue;
        const auto vertices = bar.LockVertices();
        if (vertices.empty()) continue;
        vertices[0] = {whole.x0, whole.y1, 0.0f, 1.0f, kOpaqueBlack};
        vertices[1] = {whole.x0, whole.y0, 0.0f, 1.0f, kOpaqueBlack};
        vertices[2] = {whole.x1, whole.y1, 0.0f, 1.0f, kOpaqueBlack};
        vertices[3] = {whole.x1, whole.y0, 0.0f, 1.0f, kOpaqueBlack};
        bar.UnlockVertices();
    }
}

// Every drawing service sets its own states; what stays for the whole frame is the texture
// coordinate set of stage 1.
void PictureLayer::OnResetDevice(FrameContext& context) {
    if (context.device == nullptr) return;
    context.device->SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1});
    if (context.resources) context.resources->OnResetDevice();
    const TargetSize backBuffer = BackBufferSize(context.device, {0, 0});
    captureTargets.CreateTargets(*context.device, static_cast<std::uint32_t>(backBuffer.width),
                                 static_cast<std::uint32_t>(backBuffer.height));
}

void PictureLayer::OnLostDevice(FrameContext& context) {
    captureTargets.Release();
    if (context.resources) context.resources->OnLostDevice();
}

// --- Geometry

void PictureLayer::Update(FrameContext&) {}

PictureScaling PictureLayer::Scaling() const {
    if (stretch) return PictureScaling::Stretch;
    return fill ? PictureScaling::Fill : PictureScaling::Fit;
}

PictureRectangle PictureLayer::ShownRectangle() const {
    return ScaledRectangle(Scaling(), PictureWidth(), PictureHeight(), Target());
}

void PictureLayer::SetCamera(FrameContext& context, const PictureRectangle& onBackBuffer, bool stretched) {
    const TargetSize backBuffer = BackBufferSize(context.device, Target());
    SetUpCamera(context.camera, context.device, Target(), onBackBuffer, backBuffer, PictureWidth(), PictureHeight(),
                stretched);
}

void PictureLayer::Resize(FrameContext& context, std::int32_t width, std::int32_t height) {
    targetWidth = width;
    targetHeight = height;
    const TargetSize backBuffer = BackBufferSize(context.device, Target());
    const PictureRectangle onBackBuffer = ScaleToBackBuffer(ShownRectangle(), Target(), backBuffer);
    WriteBarBoxes(bars, BarBoxes(onBackBuffer));
    SetCamera(context, onBackBuffer, stretch);
    PublishPlacement(context, backBuffer);
}

void PictureLayer::WriteBarBoxes(std::array<ColourQuad, 4>& quads, const std::array<BarBox, 4>& boxes) {
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto vertices = quads[i].LockVertices();
        if (vertices.empty()) continue;
        const BarBox& box = boxes[i];
        const float corners[4][2] = {{box.x0, box.y1}, {box.x0, box.y0}, {box.x1, box.y1}, {box.x1, box.y0}};
        for (std::size_t v = 0; v < 4; ++v) {
            vertices[v].x = corners[v][0];
            vertices[v].y = corners[v][1];
            vertices[v].z = 0.0f;
            vertices[v].rhw = 1.0f;
        }
        quads[i].UnlockVertices();
    }
}

void PictureLayer::PublishPlacement(FrameContext& context, TargetSize backBuffer) {
    PicturePlacement& placement = context.placement;
    // The fitted rectangle also while stretched; filled, generators follow the cropped picture.
    const PictureScaling placed = Scaling() == PictureScaling::Fill ? PictureScaling::Fill : PictureScaling::Fit;
    placement.rectangle =
        ScaleToBackBuffer(ScaledRectangle(placed, PictureWidth(), PictureHeight(), Target()), Target(), backBuffer);
    placement.scaleX = targetWidth == 0 ? 0.0f : static_cast<float>(backBuffer.width) / static_cast<float>(targetWidth);
    placement.scaleY =
        targetHeight == 0 ? 0.0f : static_cast<float>(backBuffer.height) / static_cast<float>(targetHeight);
    placement.pictureWidth = PictureWidth();
    placement.pictureHeight = PictureHeight();
}

void PictureLayer::SetStretch(FrameContext& context, bool on) {
    stretch = on;
    Resize(context, targetWidth, targetHeight);
}

void PictureLayer::SetScaling(FrameContext& context, PictureScaling scaling) {
    fill = scaling == PictureScaling::Fill;
    SetStretch(context, scaling == PictureScaling::Stretch);
}

void PictureLayer::ReloadPicture() {
    if (context_ == nullptr) return;
    LoadPicture(*context_);
    Resize(*context_, targetWidth, targetHeight);
}

// --- Scene capture

void PictureLayer::BeginSceneCapture(FrameContext& context) {
    if (context.device == nullptr || !captureTargets.Begin(*context.device)) return;
    const TargetSize backBuffer = BackBufferSize(context.device, Target());
    SetCamera(context, ScaleToBackBuffer(StretchedRectangle(Target()), Target(), backBuffer), true);
}

TexturePtr& PictureLayer::EndSceneCapture(FrameContext& context, bool clear) {
    if (context.device == nullptr || !captureTargets.Capturing()) return captureTargets.Current();
    const TargetSize backBuffer = BackBufferSize(context.device, Target());
    SetCamera(context, ScaleToBackBuffer(ShownRectangle(), Target(), backBuffer), stretch);
    captureTargets.End(*context.device);
    if (clear) context.device->Clear(ClearFlags::Target | ClearFlags::ZBuffer, kOpaqueBlack, 1.0f, 0);
    return captureTargets.Current();
}

void PictureLayer::DrawRenderables(FrameContext& context, const std::vector<std::shared_ptr<Renderable>>& renderables,
                                   std::int32_t captureCount) {
    sceneTexture = pictureQuad.texture;
    for (auto it = renderables.rbegin(); it != renderables.rend(); ++it) {
        if (!*it) continue;
        if ((*it)->NeedsBackground()) {
            --captureCount;
            const bool flip = captureCount > 0 && context.device != nullptr && captureTargets.Capturing();
            sceneTexture = flip ? captureTargets.Flip(*context.device) : EndSceneCapture(context, false);
        }
        (*it)->Render(context, *this);
        sceneTexture = pictureQuad.texture;
    }
}

// --- Drawing

// A picture that did not load leaves its area black, also in a capture.
void PictureLayer::DrawPicture(FrameContext& context) {
    if (context.device == nullptr) return;
    if (pictureQuad.texture && PictureWidth() > 0 && PictureHeight() > 0) {
        drawing::DrawPicture(*context.device, context.camera, pictureQuad);
    } else if (captureTargets.Capturing()) {
        context.device->Clear(ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
    }
    if (fixedViewQuad) DrawOverlayQuad(context, *fixedViewQuad);
}

void PictureLayer::DrawBars(FrameContext& context) {
    if (context.device == nullptr || Scaling() != PictureScaling::Fit) return;
    for (const auto& bar : bars) drawing::DrawScreenColours(*context.device, bar, false);
}

void PictureLayer::DrawColourQuad(FrameContext& context, ColourQuad& quad) {
    if (context.device) drawing::DrawScreenColours(*context.device, quad, true);
}

void PictureLayer::DrawOverlayQuad(FrameContext& context, OverlayQuad& quad) {
    if (context.device) drawing::DrawOverlay(*context.device, quad);
}

std::unique_ptr<PictureLayer> ReadLayerItem(FieldWalk& walk) {
    return ReadRegisteredItem<PictureLayer>(walk, "layer");
}
