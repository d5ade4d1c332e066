#pragma once
// The matrix-code layer: columns of falling code glyphs over the picture or, in picture mode,
// instead of it, each glyph as bright as the picture under it, so that the picture shows in code.
// The glyphs are a cellular simulation (code_grid.h) over the picture, one glyph per cell of
// `cellSize` picture pixels, advanced exactly one step per update (so its speed follows the frame
// rate); they are drawn as screen quads cut from the glyph strip (picture 40 of the shared
// library), all in one indexed draw per batch (glyph_batches.h). A glyph strip that cannot be
// loaded shows no glyphs.
//
// Document record: "DS_MatrixCodeLight", version 1, cellSize, codeDensity, markedCount,
// randomChanges, pictureMode, insertMode, codeColour, highlightColour, codeBrightness, then the
// picture layer's level. The glyph strip's link is not stored.

#include <cstdint>
#include <memory>
#include <vector>

#include "layers/matrix_code/code_grid.h"
#include "layers/matrix_code/glyph_batches.h"
#include "layers/picture_layer.h"
#include "params/scaled_param.h"

class MatrixCodeLayer final : public StoredClass<MatrixCodeLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"DS_MatrixCodeLight";
    static constexpr char kDescription[] = "Columns of falling code glyphs over the picture, or the picture shown in code.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kGlyphPicture = 40;  // of the shared library
    // The most cells a grid may have: a larger picture or a smaller cell makes the cells larger.
    static constexpr std::uint32_t kMaxCells = 1u << 19;
    static constexpr std::uint32_t kMaxGlyphs = 255;  // glyph numbers are 8 bits, 0 meaning none

    MatrixCodeLayer();

    void WalkFields(FieldWalk& walk) override;

    // The picture's, then the glyph strip, the grid, the glyph batches and, in picture mode, the
    // picture's luminance.
    void OnCreateDevice(FrameContext& context) override;
    // Mode 0: the picture, then the glyphs; mode 1: a cleared target, then the glyphs; any other
    // mode: the glyphs alone.
    void DrawPicture(FrameContext& context) override;
    // One simulation step and the glyph quads; the frame time is not used.
    void Update(FrameContext& context) override;
    // Also starts the simulation again on an empty grid.
    void SetStretch(FrameContext& context, bool on) override;
    // The picture, its luminance and a new grid.
    void ReloadPicture() override;

    // The descriptor the grid was last made from.
    const CodeDescriptor& Descriptor() const { return descriptor_; }
    // Null while there is no grid (no glyph strip).
    const CodeGrid* Grid() const { return grid_.get(); }
    std::uint32_t Capacity() const { return capacity_; }
    const GlyphBatches& Batches() const { return batches_; }
    bool HasLuminance() const { return !luminance_.empty(); }

    Param<std::uint32_t> cellSize{16};        // picture pixels; 0 counts as 1
    Param<std::uint32_t> codeDensity{20};     // percent, 1..100
    Param<std::uint32_t> markedCount{50};     // one more than the number of ever-changing cells
    Param<std::int32_t> randomChanges{0};     // not 0: random glyphs flash
    Param<std::int32_t> pictureMode{0};       // 0: picture and code; 1: code lit by the picture; else code
    Param<std::int32_t> insertMode{2};        // 0: trails from the top; 1: from random rows; else both
    ColourParam codeColour{0};                // of normal and fading glyphs
    ColourParam highlightColour{0};           // of bright glyphs
    ScaledParam<float> codeBrightness;        // 1 - value x 0.01
    PictureLink glyphLink{kGlyphPicture, u"common_res.dll"};

private:
    void RebuildGrid(FrameContext& context);
    void RebuildLuminance(FrameContext& context);
    // The cell size the grid uses: the stored one (0 as 1), raised until the grid fits kMaxCells.
    std::uint32_t GridCellSize() const;
    std::uint32_t GlyphColour(const VisitedGlyph& glyph) const;
    void WriteQuads(const PicturePlacement& placement);

    platform::gfx::TexturePtr glyphTexture_;  // null when the strip did not load
    std::uint32_t glyphCount_ = 0;            // 0: no glyphs to draw
    CodeDescriptor descriptor_;
    std::unique_ptr<CodeGrid> grid_;
    std::uint32_t capacity_ = 0;  // glyph quads
    GlyphBatches batches_;
    std::vector<float> luminance_;  // picture mode only
};
