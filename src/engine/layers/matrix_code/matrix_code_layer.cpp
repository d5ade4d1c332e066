#include "layers/matrix_code/matrix_code_layer.h"

#include <algorithm>

#include "layers/linked_picture.h"
#include "layers/matrix_code/luminance_table.h"
#include "params/param_fields.h"

using namespace platform::gfx;

namespace {

constexpr std::uint32_t kHighestDensity = 100;  // percent
constexpr std::uint32_t kNoAlpha = 0x00FFFFFFu;  // mask keeping a vertex colour's red, green and blue

// Cells of a width x height picture cut into cell x cell squares, counting the partial ones.
std::uint64_t CellsOf(std::uint32_t width, std::uint32_t height, std::uint32_t cell) {
    return (std::uint64_t{width / cell} + 1) * (std::uint64_t{height / cell} + 1);
}

}  // namespace

MatrixCodeLayer::MatrixCodeLayer() {
    SetRecordVersion(kCurrentVersion);
    codeBrightness.SetScale(-0.01f, 1.0f);
}

void MatrixCodeLayer::WalkFields(FieldWalk& walk) {
    walk.UInt("cellSize", cellSize.StoredValue());
    walk.UInt("codeDensity", codeDensity.StoredValue());
    walk.UInt("markedCount", markedCount.StoredValue());
    walk.Int("randomChanges", randomChanges.StoredValue());
    walk.ValueNames({"picture and code", "code lit by the picture", "code alone"});
    walk.Int("pictureMode", pictureMode.StoredValue());
    walk.ValueNames({"trails from the top", "trails from random rows", "both"});
    walk.Int("insertMode", insertMode.StoredValue());
    WalkSignedBits(walk, "codeColour", codeColour);
    WalkSignedBits(walk, "highlightColour", highlightColour);
    WalkNotified(walk, "codeBrightness", codeBrightness);
    WalkPictureLayerLevel(walk);
}

// --- Device life and layout

// The strip holds height / width + 2 glyph slots, stacked from the top.
void MatrixCodeLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    Resize(context, 1, 1);
    const TextureInfo glyphs = LinkedPicture(context, glyphLink);
    glyphTexture_ = glyphs.texture;
    glyphCount_ = glyphTexture_ && glyphs.width > 0 ? std::min(glyphs.height / glyphs.width + 2, kMaxGlyphs) : 0;
    RebuildGrid(context);
    RebuildLuminance(context);
}

void MatrixCodeLayer::SetStretch(FrameContext& context, bool on) {
    stretch = on;
    PictureLayer::Resize(context, targetWidth, targetHeight);
    RebuildGrid(context);
}

void MatrixCodeLayer::ReloadPicture() {
    PictureLayer::ReloadPicture();
    if (context_ == nullptr) return;
    RebuildLuminance(*context_);
    RebuildGrid(*context_);
}

std::uint32_t MatrixCodeLayer::GridCellSize() const {
    std::uint32_t cell = std::max(cellSize.Value(), 1u);
    while (CellsOf(PictureWidth(), PictureHeight(), cell) > kMaxCells) ++cell;
    return cell;
}

// Without glyphs there is nothing to simulate.
void MatrixCodeLayer::RebuildGrid(FrameContext& context) {
    descriptor_ = {GridCellSize(),
                   std::clamp(codeDensity.Value(), 1u, kHighestDensity),
                   markedCount.Value(),
                   randomChanges.Value(),
                   insertMode.Value(),
                   glyphCount_};
    grid_.reset();
    capacity_ = 0;
    if (glyphCount_ == 0) return;
    grid_ = std::make_unique<CodeGrid>(descriptor_, PictureWidth(), PictureHeight());
    capacity_ = grid_->CellCount();
    if (context.device != nullptr) batches_.Resize(*context.device, capacity_);
}

void MatrixCodeLayer::RebuildLuminance(FrameContext& context) {
    luminance_.clear();
    luminance_.shrink_to_fit();
    if (pictureMode.Value() == 1 && context.device != nullptr) {
        luminance_ = BuildLuminanceTable(*context.device, pictureQuad.texture);
    }
}

// --- Frame

void MatrixCodeLayer::Update(FrameContext& context) {
    if (!grid_) return;
    grid_->BeginStep(capacity_);
    WriteQuads(context.placement);
}

// Each glyph cell found in turn gets the next quad; the quads left over keep their place and turn
// transparent. A batch that cannot be locked skips its quads, but every cell is still visited.
void MatrixCodeLayer::WriteQuads(const PicturePlacement& placement) {
    const auto cell = static_cast<float>(descriptor_.cellSize);
    const float halfWidth = PictureWidth() == 0 ? 0.0f
        : cell * (placement.Right() - placement.Left()) * 0.5f / static_cast<float>(PictureWidth());
    const float halfHeight = PictureHeight() == 0 ? 0.0f
        : cell * (placement.Bottom() - placement.Top()) * 0.5f / static_cast<float>(PictureHeight());
    const auto count = static_cast<float>(descriptor_.glyphCount);
    batches_.Lock();
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        const std::optional<VisitedGlyph> glyph = grid_->NextGlyph();
        const std::span<ScreenTexVertex> quad = batches_.Quad(i);
        if (quad.empty()) continue;
        if (!glyph) {
            for (ScreenTexVertex& vertex : quad) vertex.colour &= kNoAlpha;
            continue;
        }
        const float x = placement.Left() + halfWidth + 2.0f * halfWidth * static_cast<float>(glyph->column);
        const float y = placement.Top() + halfHeight + 2.0f * halfHeight * static_cast<float>(glyph->row);
        const float top = static_cast<float>(glyph->glyph - 1) / count;
        const float bottom = static_cast<float>(glyph->glyph) / count;
        const std::uint32_t colour = GlyphColour(*glyph);
        quad[0] = {x - halfWidth, y + halfHeight, 0.0f, 1.0f, colour, 0.0f, bottom};
        quad[1] = {x - halfWidth, y - halfHeight, 0.0f, 1.0f, colour, 0.0f, top};
        quad[2] = {x + halfWidth, y + halfHeight, 0.0f, 1.0f, colour, 1.0f, bottom};
        quad[3] = {x + halfWidth, y - halfHeight, 0.0f, 1.0f, colour, 1.0f, top};
    }
    batches_.Unlock();
}

// Fading glyphs at half brightness; in picture mode the glyphs that are not bright take the
// brightness of the picture under them. The alpha carries the brightness.
std::uint32_t MatrixCodeLayer::GlyphColour(const VisitedGlyph& glyph) const {
    const float brightness = codeBrightness.Result();
    float alpha = glyph.kind == GlyphKind::Fading ? brightness * 0.5f : brightness;
    if (pictureMode.Value() == 1 && !luminance_.empty() && glyph.kind != GlyphKind::Bright) {
        const std::uint32_t row = kLuminanceSize * glyph.row / static_cast<std::uint32_t>(grid_->Rows());
        const std::uint32_t column = kLuminanceSize * glyph.column / static_cast<std::uint32_t>(grid_->Columns());
        alpha = luminance_[static_cast<std::size_t>(row) * kLuminanceSize + column] * brightness;
    }
    const auto alphaByte = static_cast<std::uint8_t>(255.0f * std::clamp(alpha, 0.0f, 1.0f));
    return (glyph.kind == GlyphKind::Bright ? highlightColour : codeColour).ToArgb(alphaByte);
}

void MatrixCodeLayer::DrawPicture(FrameContext& context) {
    if (pictureMode.Value() == 0) {
        PictureLayer::DrawPicture(context);
    } else if (pictureMode.Value() == 1 && context.device != nullptr) {
        context.device->Clear(ClearFlags::Target, 0u, 1.0f, 0);
    }
    if (context.device != nullptr && grid_ && glyphTexture_) batches_.Draw(*context.device, glyphTexture_);
}
