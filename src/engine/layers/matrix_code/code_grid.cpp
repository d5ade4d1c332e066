#include "layers/matrix_code/code_grid.h"

#include <algorithm>
#include <array>

#include "platform/crt/crt_rand.h"

namespace {

constexpr std::uint32_t kCounterBits = 0xFF00u;
constexpr std::int32_t kFlashLength = 20;      // a random flash is bright for up to this many steps
constexpr std::int32_t kRemarkChance = 500;    // one in this many steps marks other cells
constexpr std::int32_t kLongestDelay = 5;      // a delay is the sum of two draws below this

std::uint32_t GlyphOf(std::uint32_t cell) { return cell & CodeGrid::kGlyphBits; }
std::int32_t CounterOf(std::uint32_t cell) { return static_cast<std::int8_t>((cell & kCounterBits) >> 8); }

std::uint32_t WithCounter(std::uint32_t cell, std::int32_t counter) {
    return (cell & ~kCounterBits) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(counter)) << 8);
}

std::uint32_t WithGlyph(std::uint32_t cell, std::uint32_t glyph) {
    return (cell & ~CodeGrid::kGlyphBits) | (glyph & CodeGrid::kGlyphBits);
}

std::int32_t RandomDelay() {
    const std::int32_t first = crt::rand() % kLongestDelay;
    return first + crt::rand() % kLongestDelay;
}

}  // namespace

std::int32_t NewTrailChance(std::uint32_t density) {
    struct Step {
        std::uint32_t from;  // density, percent
        std::int32_t chance;
    };
    static constexpr std::array<Step, 12> kSteps = {{{90, 1}, {80, 2}, {65, 3}, {55, 5}, {50, 7}, {45, 8},
                                                     {35, 10}, {30, 15}, {25, 20}, {20, 25}, {15, 45}, {10, 60}}};
    for (const Step& step : kSteps) {
        if (density >= step.from) return step.chance;
    }
    return 85;
}

CodeGrid::CodeGrid(const CodeDescriptor& descriptor, std::uint32_t pictureWidth, std::uint32_t pictureHeight)
    : descriptor_(descriptor),
      columns_(static_cast<std::int32_t>(pictureWidth / descriptor.cellSize + 1)),
      rows_(static_cast<std::int32_t>(pictureHeight / descriptor.cellSize + 1)),
      chance_(NewTrailChance(descriptor.density)),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0u),
      feeders_(static_cast<std::size_t>(columns_)) {
    MarkRandomCells();
}

// Repeats are allowed, so a marked count beyond the cells still draws every pair; the column is
// drawn before the row.
void CodeGrid::MarkRandomCells() {
    const std::uint32_t wanted = descriptor_.markedCount == 0 ? 0 : descriptor_.markedCount - 1;
    const std::uint32_t marks = std::min(wanted, kMostMarks);
    for (std::uint32_t i = 0; i < marks; ++i) {
        const std::int32_t column = crt::rand() % columns_;
        const std::int32_t row = crt::rand() % rows_;
        cells_[Index(column, row)] |= kMarked;
    }
}

void CodeGrid::BeginStep(std::uint32_t capacity) {
    cursor_ = 0;
    visitedBefore_ = visited_;
    visited_ = 0;
    Feed(visitedBefore_ >= capacity);
    StartTrails();
}

// A feeder waiting counts its delay down; otherwise it writes its next glyph (or a blank) and a
// feeder with a row of its own moves down. Either way it may start waiting again.
void CodeGrid::Feed(bool blanksOnly) {
    for (std::int32_t column = 0; column < columns_; ++column) {
        Feeder& feeder = feeders_[static_cast<std::size_t>(column)];
        if (feeder.delay != 0) {
            --feeder.delay;
        } else {
            if (feeder.remaining <= 0) {
                Insert(feeder.row, 0, column);
            } else {
                const std::uint32_t glyph =
                    blanksOnly ? 0 : static_cast<std::uint32_t>(crt::rand()) % descriptor_.glyphCount + 1;
                Insert(feeder.row, glyph, column);
                --feeder.remaining;
            }
            // A row past the grid writes nothing more: it need not count further.
            if (feeder.row >= 0 && feeder.row < rows_) ++feeder.row;
        }
        if (crt::rand() % 10 == 0) feeder.delay = RandomDelay();
    }
}

void CodeGrid::Insert(std::int32_t row, std::uint32_t glyph, std::int32_t column) {
    if (row >= rows_) return;
    const bool atTop = row < 0;
    if (atTop) {
        for (std::int32_t r = rows_ - 1; r >= 1; --r) {
            std::uint32_t& cell = cells_[Index(column, r)];
            const std::uint32_t above = cells_[Index(column, r - 1)];
            if (GlyphOf(cell) != 0 && GlyphOf(above) == 0) {
                cell = WithCounter(cell, -1);  // the trail's end stays and starts to fade
            } else {
                cell = (cell & kMarked) | (above & (kGlyphBits | kCounterBits));
            }
            cell |= kChanged;
        }
        row = 0;
    }
    std::uint32_t& target = cells_[Index(column, row)];
    target = WithGlyph(target, glyph) | kChanged;
    if (glyph == 0) return;
    target = WithCounter(target, atTop ? 0 : (crt::rand() & 1) + 1);
}

void CodeGrid::StartTrails() {
    if (descriptor_.randomChanges != 0) FlashRandomCells();
    for (Feeder& feeder : feeders_) {
        if (feeder.remaining <= 0 && crt::rand() % chance_ == 0) StartTrail(feeder);
    }
    if (crt::rand() % kRemarkChance == 0) {
        for (std::uint32_t& cell : cells_) cell &= ~kMarked;
        MarkRandomCells();
    }
}

// A grid one column wide has no flashes.
void CodeGrid::FlashRandomCells() {
    const std::int32_t range = columns_ / 2 * 10;
    if (range <= 0) return;
    const std::int32_t flashes = crt::rand() % range / 10 - 1;
    for (std::int32_t i = 0; i < flashes; ++i) {
        const std::int32_t column = crt::rand() % columns_;
        const std::int32_t row = crt::rand() % rows_;
        std::uint32_t& cell = cells_[Index(column, row)];
        if (GlyphOf(cell) != 0 && CounterOf(cell) == 0) cell = WithCounter(cell, crt::rand() % kFlashLength) | kChanged;
    }
}

// Three of four new trails are erasing runs (no glyphs to write). A trail of a random row starts
// in the upper half of the grid.
void CodeGrid::StartTrail(Feeder& feeder) {
    feeder.remaining = crt::rand() % rows_ + 3;
    feeder.delay = RandomDelay();
    if ((crt::rand() & 3) != 0) feeder.remaining = 0;
    bool atRow = descriptor_.insertMode == 1;
    if (descriptor_.insertMode != 0 && descriptor_.insertMode != 1) atRow = (crt::rand() & 1) != 0;
    const std::int32_t upperHalf = rows_ / 2;
    feeder.row = atRow ? (upperHalf > 0 ? crt::rand() % upperHalf : 0) : -1;
}

std::optional<VisitedGlyph> CodeGrid::NextGlyph() {
    while (cursor_ < cells_.size()) {
        const std::size_t index = cursor_++;
        std::uint32_t& cell = cells_[index];
        std::optional<VisitedGlyph> found;
        if (GlyphOf(cell) != 0) {
            const std::int32_t counter = CounterOf(cell);
            const GlyphKind kind = (counter > 0 || (cell & kMarked) != 0) ? GlyphKind::Bright
                                   : counter == 0                          ? GlyphKind::Normal
                                                                           : GlyphKind::Fading;
            found = VisitedGlyph{static_cast<std::uint32_t>(index % static_cast<std::size_t>(columns_)),
                                 static_cast<std::uint32_t>(index / static_cast<std::size_t>(columns_)), GlyphOf(cell),
                                 kind};
            ++visited_;
        }
        Age(cell);
        if (found) return found;
    }
    return std::nullopt;
}

// A changed cell moves on: bright counts down, fading counts up and clears its glyph at the end,
// and a marked cell takes another glyph (glyph 0 leaves it blank). Each stays changed.
void CodeGrid::Age(std::uint32_t& cell) {
    if ((cell & kChanged) == 0) return;
    cell &= ~kChanged;
    const std::int32_t counter = CounterOf(cell);
    if (counter > 0) {
        cell = WithCounter(cell, counter - 1) | kChanged;
    } else if (counter < 0) {
        cell = WithCounter(cell, counter + 1) | kChanged;
        if (counter == -1) cell = WithGlyph(cell, 0);
    }
    if ((cell & kMarked) != 0 && GlyphOf(cell) != 0) {
        cell = WithGlyph(cell, static_cast<std::uint32_t>(crt::rand()) % descriptor_.glyphCount) | kChanged;
    }
}
