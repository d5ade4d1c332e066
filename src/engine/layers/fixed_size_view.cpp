// The picture layer's fixed-size preview, for authoring tools: the player never shows it.

#include "layers/picture_layer.h"

namespace {

// A translucent quad in the middle of `size`: two thirds of its height wide, a third high.
void WriteFrameQuad(OverlayQuad& quad, TargetSize size) {
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return;
    const float width = static_cast<float>(size.height) * 2.0f / 3.0f;
    const float height = static_cast<float>(size.height) / 3.0f;
    const float left = (static_cast<float>(size.width) - width) * 0.5f;
    const float top = (static_cast<float>(size.height) - height) * 0.5f;
    constexpr std::uint32_t kQuarterWhite = 0x40FFFFFFu;
    vertices[0] = {left, top + height, 0.0f, 1.0f, kQuarterWhite, 0.0f, 1.0f};
    vertices[1] = {left, top, 0.0f, 1.0f, kQuarterWhite, 0.0f, 0.0f};
    vertices[2] = {left + width, top + height, 0.0f, 1.0f, kQuarterWhite, 1.0f, 1.0f};
    vertices[3] = {left + width, top, 0.0f, 1.0f, kQuarterWhite, 1.0f, 0.0f};
    quad.UnlockVertices();
}

}  // namespace

void PictureLayer::BeginFixedSizeView(FrameContext& context, TargetSize size) {
    stretch = true;
    fixedViewQuad = std::make_unique<OverlayQuad>();
    if (context.device != nullptr &&
        fixedViewQuad->CreateVertices(*context.device, 4, platform::gfx::PrimitiveType::TriangleStrip, 2)) {
        WriteFrameQuad(*fixedViewQuad, size);
    }
    if (context.resources) fixedViewQuad->texture = context.resources->ProgramPicture(kFixedViewPicture);
    PicturePlacement& placement = context.placement;
    placement.rectangle = StretchedRectangle(size);
    placement.scaleX = 1.0f;
    placement.scaleY = 1.0f;
    placement.pictureWidth = PictureWidth();
    placement.pictureHeight = PictureHeight();
    SetUpCamera(context.camera, context.device, size, StretchedRectangle(size), size, PictureWidth(), PictureHeight(),
                true);
}

void PictureLayer::EndFixedSizeView() {
    stretch = false;
    fixedViewQuad.reset();
}
