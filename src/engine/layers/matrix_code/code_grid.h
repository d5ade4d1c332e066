#pragma once
// The matrix code's simulation: a grid of cells, one glyph each, through which trails of glyphs
// run down the columns. Each column has a feeder that writes its trail, a glyph per step, either
// at the top (the column scrolls down a cell) or at a row of its own that moves down a cell per
// step; idle feeders write blanks, which erase. Bright glyphs count down, trail ends fade, and a
// few marked cells change their glyph every step. Every random draw comes from the program's one
// C-runtime sequence, in a fixed order: the marks at creation, then per step the feed (column by
// column), the new trails (random flashes, column by column, the rare re-marking), and the cells
// as they are visited in row-major order.
//
// A cell is 32 bits: bits 0-7 the glyph (0: none), bits 8-15 a signed counter (positive: bright
// for that many steps; negative: fading; 0: normal), bit 16 changed, bit 17 marked.

#include <cstdint>
#include <optional>
#include <vector>

// What the grid is made from, copied from the layer's parameters when it is made.
struct CodeDescriptor {
    std::uint32_t cellSize = 16;      // pixels of the picture per cell, at least 1
    std::uint32_t density = 20;       // percent, 1..100
    std::uint32_t markedCount = 10;   // one more than the number of marked cells
    std::int32_t randomChanges = 0;   // not 0: random glyphs flash bright
    std::int32_t insertMode = 0;      // 0: trails start at the top; 1: at a random row; else either
    std::uint32_t glyphCount = 1;     // glyphs in the strip, 1..255
};

enum class GlyphKind : std::uint8_t { Fading = 0, Normal = 1, Bright = 2 };

// A glyph cell the visit returned, as it was before the visit aged it.
struct VisitedGlyph {
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    std::uint32_t glyph = 0;  // 1..glyph count
    GlyphKind kind = GlyphKind::Normal;
};

// One column's trail writer. `row` -1 writes at the top by scrolling the column.
struct Feeder {
    std::int32_t remaining = 0;  // glyphs still to write; 0 or less: blanks
    std::int32_t delay = 0;      // steps to wait
    std::int32_t row = 0;
};

// The one-in-N chance per step that an idle column starts a new trail, for density d (percent).
std::int32_t NewTrailChance(std::uint32_t density);

class CodeGrid {
public:
    static constexpr std::uint32_t kGlyphBits = 0xFFu;
    static constexpr std::uint32_t kChanged = 1u << 16;
    static constexpr std::uint32_t kMarked = 1u << 17;
    // Marks drawn at most, so that a hostile marked count cannot stall a step: far above what any
    // document asks for, and twice the cells of the largest grid the layer makes.
    static constexpr std::uint32_t kMostMarks = 1u << 20;

    // An empty grid of pictureWidth / cell + 1 columns by pictureHeight / cell + 1 rows, with
    // (marked count - 1) random cells marked, repeats allowed (at most kMostMarks of them). The
    // descriptor's cell size and glyph count must be at least 1.
    CodeGrid(const CodeDescriptor& descriptor, std::uint32_t pictureWidth, std::uint32_t pictureHeight);

    std::int32_t Columns() const { return columns_; }
    std::int32_t Rows() const { return rows_; }
    std::uint32_t CellCount() const { return static_cast<std::uint32_t>(cells_.size()); }

    // Starts a step: the visit goes back to the first cell, then the feed and the new trails.
    // `capacity` is how many glyphs the step may show: when the last step showed that many, the
    // feeders write only blanks.
    void BeginStep(std::uint32_t capacity);
    // The next cell holding a glyph in row-major order from the cursor; every cell passed on the
    // way, and the one returned, ages (its flags and counter move on). None at the end.
    std::optional<VisitedGlyph> NextGlyph();

    std::uint32_t Cell(std::int32_t column, std::int32_t row) const { return cells_[Index(column, row)]; }
    void SetCell(std::int32_t column, std::int32_t row, std::uint32_t value) { cells_[Index(column, row)] = value; }
    const Feeder& FeederOf(std::int32_t column) const { return feeders_[static_cast<std::size_t>(column)]; }
    Feeder& FeederOf(std::int32_t column) { return feeders_[static_cast<std::size_t>(column)]; }
    std::uint32_t GlyphsVisited() const { return visited_; }

    // Writes `glyph` into `column` at `row` (below 0: at the top, scrolling the column down); a
    // row below the grid writes nothing.
    void Insert(std::int32_t row, std::uint32_t glyph, std::int32_t column);

private:
    std::size_t Index(std::int32_t column, std::int32_t row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
    }
    void MarkRandomCells();
    void Feed(bool blanksOnly);
    void StartTrails();
    void FlashRandomCells();
    void StartTrail(Feeder& feeder);
    void Age(std::uint32_t& cell);

    CodeDescriptor descriptor_;
    std::int32_t columns_;
    std::int32_t rows_;
    std::int32_t chance_;
    std::vector<std::uint32_t> cells_;  // row-major
    std::vector<Feeder> feeders_;       // one per column
    std::size_t cursor_ = 0;            // the next cell the visit looks at
    std::uint32_t visited_ = 0;         // glyph cells visited in this step
    std::uint32_t visitedBefore_ = 0;   // in the step before
};
