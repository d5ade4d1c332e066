// The matrix code: the grid's size and its feeders' rules (code_grid.h), with the random draws in
// their order; the layer on the null device (its descriptor, batches, picture mode and a strip
// that does not load); and drawn headless by `lumoraplay render`: columns falling by whole cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/layers/layer_fixture.h"
#include "support/render_command_run.h"
#include "layers/matrix_code/luminance_table.h"
#include "layers/matrix_code/matrix_code_layer.h"
#include "platform/crt/crt_rand.h"

namespace {

using namespace platform::gfx;
using namespace layer_test;

constexpr std::uint32_t kGlyphBits = CodeGrid::kGlyphBits;

CodeDescriptor Descriptor(std::uint32_t glyphs, std::uint32_t marked = 1) {
    CodeDescriptor descriptor;
    descriptor.glyphCount = glyphs;
    descriptor.markedCount = marked;
    return descriptor;
}

TEST(CodeGrid, NewTrailChanceFollowsDensity) {
    const std::pair<std::uint32_t, std::int32_t> cases[] = {{1, 85},  {9, 85},  {10, 60}, {19, 45}, {20, 25}, {29, 20},
                                                            {34, 15}, {35, 10}, {49, 8},  {50, 7},  {64, 5},  {79, 3},
                                                            {89, 2},  {90, 1},  {100, 1}};
    for (const auto& [density, chance] : cases) EXPECT_EQ(NewTrailChance(density), chance) << density;
}

// Marks go to (rand() % columns, rand() % rows) pairs, the column drawn first, repeats allowed:
// (marked count - 1) pairs are drawn even when they outnumber the cells, so that the draws after
// them stay in step. A marked count of 0 draws nothing; a huge one stops at kMostMarks pairs.
TEST(CodeGrid, MarksDrawOnePairPerMarkColumnThenRow) {
    // The draw that follows `pairs` (column, row) pairs from seed 7.
    const auto drawAfter = [](std::uint32_t pairs) {
        crt::srand(7);
        for (std::uint32_t i = 0; i < 2 * pairs; ++i) crt::rand();
        return crt::rand();
    };
    for (const std::uint32_t markedCount : {4u, 50u}) {  // on 5 x 3 cells: 3 marks, then 49 on 15 cells
        const std::uint32_t marks = markedCount - 1;
        crt::srand(7);
        std::vector<int> draws(2 * marks);
        for (int& draw : draws) draw = crt::rand();
        crt::srand(7);
        const CodeGrid grid(Descriptor(10, markedCount), 64, 32);
        const int next = crt::rand();
        EXPECT_EQ(next, drawAfter(marks)) << markedCount << ": one pair per mark";
        std::vector<bool> marked(15, false);
        for (std::size_t mark = 0; mark < marks; ++mark) marked[draws[2 * mark + 1] % 3 * 5 + draws[2 * mark] % 5] = true;
        for (int cell = 0; cell < 15; ++cell) {
            EXPECT_EQ((grid.Cell(cell % 5, cell / 5) & CodeGrid::kMarked) != 0, marked[cell]) << markedCount << ": " << cell;
        }
    }

    crt::srand(7);
    const CodeGrid none(Descriptor(10, 0), 64, 32);
    const int afterNone = crt::rand();
    EXPECT_EQ(afterNone, drawAfter(0)) << "no draw for no marks";
    crt::srand(7);
    const CodeGrid huge(Descriptor(10, 0xFFFFFFFFu), 64, 32);
    const int afterHuge = crt::rand();
    EXPECT_EQ(afterHuge, drawAfter(CodeGrid::kMostMarks));
}

// A column written at the top scrolls down one cell: glyphs move with their counters, the trail's
// upper end stays and fades, and the new glyph at the top is normal.
TEST(CodeGrid, InsertAtTheTopScrollsTheColumn) {
    CodeGrid grid(Descriptor(10), 16, 64);  // 2 x 5 cells
    grid.SetCell(0, 1, 3);
    grid.SetCell(0, 2, 4);
    grid.Insert(-1, 0, 0);
    EXPECT_EQ(grid.Cell(0, 0) & kGlyphBits, 0u);
    EXPECT_EQ(grid.Cell(0, 1) & 0xFFFFu, 3u | 0xFF00u) << "the upper end keeps its glyph with counter -1";
    EXPECT_EQ(grid.Cell(0, 2) & 0xFFFFu, 3u);
    EXPECT_EQ(grid.Cell(0, 3) & 0xFFFFu, 4u);
    grid.Insert(-1, 7, 0);
    EXPECT_EQ(grid.Cell(0, 0) & 0xFFFFu, 7u);
    grid.Insert(5, 7, 0);  // below the grid
    EXPECT_EQ(grid.Cell(0, 4) & kGlyphBits, 4u);
}

// The feed of a column with glyphs to write at a row of its own: the glyph (rand() % count + 1),
// then its brightness ((rand() & 1) + 1), then the chance of a delay (rand() % 10). Once the last
// step showed as many glyphs as the capacity, only blanks are written.
TEST(CodeGrid, FeedDrawsGlyphThenBrightnessThenDelay) {
    CodeGrid grid(Descriptor(10), 0, 64);  // 1 x 5 cells
    grid.FeederOf(0) = {3, 0, 1};
    crt::srand(11);
    const int glyphDraw = crt::rand(), brightDraw = crt::rand(), delayDraw = crt::rand();
    const int firstDelay = crt::rand(), secondDelay = crt::rand();
    crt::srand(11);
    grid.BeginStep(5);
    const std::uint32_t cell = grid.Cell(0, 1);
    EXPECT_EQ(cell & kGlyphBits, static_cast<std::uint32_t>(glyphDraw % 10 + 1));
    EXPECT_EQ((cell >> 8) & 0xFFu, static_cast<std::uint32_t>((brightDraw & 1) + 1));
    EXPECT_EQ(grid.FeederOf(0).row, 2);
    EXPECT_EQ(grid.FeederOf(0).remaining, 2);
    EXPECT_EQ(grid.FeederOf(0).delay, delayDraw % 10 == 0 ? firstDelay % 5 + secondDelay % 5 : 0);

    for (std::int32_t row = 0; row < grid.Rows(); ++row) grid.SetCell(0, row, 1);
    grid.FeederOf(0) = {3, 0, 4};
    while (grid.NextGlyph()) {
    }
    ASSERT_EQ(grid.GlyphsVisited(), grid.CellCount());
    grid.BeginStep(grid.CellCount());
    EXPECT_EQ(grid.Cell(0, 4) & kGlyphBits, 0u) << "a full frame feeds blanks";
    EXPECT_EQ(grid.FeederOf(0).remaining, 2);
}

// The new-trail step with random changes on, over ten waiting columns of glyphs: the number of
// flashes ((rand() % 50) / 10 - 1), each flash's column, row and length, then the chance of marking
// other cells. Waiting feeders only count down and draw their chance of waiting longer.
TEST(CodeGrid, FlashesDrawCountThenCellThenLength) {
    CodeDescriptor descriptor = Descriptor(10);
    descriptor.randomChanges = 1;
    CodeGrid grid(descriptor, 144, 0);  // 10 x 1 cells
    for (std::int32_t column = 0; column < 10; ++column) {
        grid.SetCell(column, 0, 1);
        grid.FeederOf(column) = {1, 5, -1};
    }
    crt::srand(1);
    for (int column = 0; column < 10; ++column) {
        if (crt::rand() % 10 == 0) crt::rand(), crt::rand();
    }
    const int flashes = crt::rand() % 50 / 10 - 1;
    std::vector<std::uint32_t> expected(10, 0);
    for (int i = 0; i < flashes; ++i) {
        const int column = crt::rand() % 10;
        crt::rand();  // the row, of one
        auto& length = expected[static_cast<std::size_t>(column)];
        if (length == 0) length = static_cast<std::uint32_t>(crt::rand() % 20);
    }
    crt::rand();  // the chance of marking other cells: there are none to mark
    const int next = crt::rand();

    crt::srand(1);
    grid.BeginStep(100);
    ASSERT_EQ(flashes, 2) << "seed 1 makes two flashes";
    for (std::int32_t column = 0; column < 10; ++column) {
        EXPECT_EQ((grid.Cell(column, 0) >> 8) & 0xFFu, expected[static_cast<std::size_t>(column)]) << column;
    }
    EXPECT_EQ(crt::rand(), next) << "no other draw in the step";
}

// Visiting returns glyph cells in row-major order, as they were, and ages every cell it passes:
// bright counts down, fading clears its glyph at its end.
TEST(CodeGrid, VisitReturnsGlyphsInOrderAndAgesThem) {
    CodeGrid grid(Descriptor(10), 32, 16);  // 3 x 2 cells
    grid.SetCell(2, 0, 5 | (2u << 8) | CodeGrid::kChanged);     // bright for 2 steps
    grid.SetCell(0, 1, 6 | (0xFFu << 8) | CodeGrid::kChanged);  // fading, counter -1
    grid.SetCell(1, 1, 7);
    std::vector<std::pair<std::uint32_t, GlyphKind>> seen;
    while (const auto glyph = grid.NextGlyph()) seen.emplace_back(glyph->glyph, glyph->kind);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, GlyphKind>>{
                        {5, GlyphKind::Bright}, {6, GlyphKind::Fading}, {7, GlyphKind::Normal}}));
    EXPECT_EQ((grid.Cell(2, 0) >> 8) & 0xFFu, 1u);
    EXPECT_EQ(grid.Cell(0, 1) & kGlyphBits, 0u) << "the faded glyph is gone";
}

class MatrixCodeLayerTest : public layer_test::LayerTest {};

// 1600 x 1200 in cells of 16: 101 x 76 cells, 7676 glyph quads in one batch.
TEST_F(MatrixCodeLayerTest, GridAndCapacityFollowThePicture) {
    MatrixCodeLayer& layer = Play(std::make_shared<MatrixCodeLayer>(), Uniform(1600, 1200, 0x204020));
    ASSERT_NE(layer.Grid(), nullptr);
    EXPECT_EQ(layer.Grid()->Columns(), 101);
    EXPECT_EQ(layer.Grid()->Rows(), 76);
    EXPECT_EQ(layer.Capacity(), 7676u);
    EXPECT_EQ(layer.Batches().BatchCount(), 1u);
    EXPECT_EQ(layer.Descriptor().glyphCount, 34u) << "the shared strip: 1024 / 32 + 2 slots";
    const auto draws = Frame(1.0f);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1].primitives, 7676u * 2);
}

// More quads than 16-bit indices reach go into further batches: 201 x 151 cells of 8.
TEST_F(MatrixCodeLayerTest, LargeGridsSplitIntoBatches) {
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->cellSize.StoredValue() = 8;
    MatrixCodeLayer& played = Play(layer, Uniform(1600, 1200, 0x204020));
    EXPECT_EQ(played.Capacity(), 30351u);
    EXPECT_EQ(played.Batches().BatchCount(), 2u);
    const auto draws = Frame(1.0f);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].primitives, 16383u * 2);
    EXPECT_EQ(draws[2].primitives, (30351u - 16383u) * 2);
}

// The picture is copied into 256 x 256 whatever its size, and read back blue, green, red.
TEST_F(MatrixCodeLayerTest, LuminanceOfAPictureOfAnySize) {
    const auto picture = effect_scene::MakePicture(300, 200, [](std::uint32_t x, std::uint32_t) {
        return x < 150 ? 0xFF0000u : 0x0000FFu;
    });
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->pictureMode.StoredValue() = 1;
    PictureLayer& played = Play(layer, picture);
    const std::vector<float> table = BuildLuminanceTable(*device_, played.GetPictureQuad().texture);
    ASSERT_EQ(table.size(), 256u * 256u);
    EXPECT_NEAR(table[40 * 256 + 10], 0.299f, 1e-3f) << "red";
    EXPECT_NEAR(table[200 * 256 + 250], 0.114f, 1e-3f) << "blue";
}

TEST_F(MatrixCodeLayerTest, DescriptorClampsDensityAndCellSize) {
    struct Case {
        std::uint32_t density, cell;
        std::uint32_t storedDensity, storedCell;
    };
    for (const Case& c : {Case{0, 0, 1, 1}, Case{250, 16, 100, 16}, Case{20, 1, 20, 2}}) {
        SCOPED_TRACE(c.density);
        auto layer = std::make_shared<MatrixCodeLayer>();
        layer->codeDensity.StoredValue() = c.density;
        layer->cellSize.StoredValue() = c.cell;
        const auto picture = c.cell == 1 ? Uniform(1600, 1200, 0) : Uniform(64, 48, 0);
        MatrixCodeLayer& played = Play(layer, picture);
        EXPECT_EQ(played.Descriptor().density, c.storedDensity);
        EXPECT_EQ(played.Descriptor().cellSize, c.storedCell) << "a grid of at most 2^19 cells";
        EXPECT_LE(played.Capacity(), MatrixCodeLayer::kMaxCells);
    }
}

// Picture mode 1 clears instead of drawing the picture, and the glyphs that are not bright take
// the picture's brightness: none shows over its black left half, all at full over its white right
// half. Bright glyphs (red here) show anyway.
TEST_F(MatrixCodeLayerTest, PictureModeLightsTheCodeByThePicture) {
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->pictureMode.StoredValue() = 1;
    layer->codeColour.StoredValue() = 0x00FF00;
    layer->highlightColour.StoredValue() = 0x0000FF;
    layer->codeDensity.StoredValue() = 100;
    const auto picture = effect_scene::MakePicture(320, 240, [](std::uint32_t x, std::uint32_t) {
        return x < 160 ? 0x000000u : 0xFFFFFFu;
    });
    MatrixCodeLayer& played = Play(layer, picture);
    ASSERT_TRUE(played.HasLuminance());
    std::vector<DrawRecord> draws;
    for (int frame = 1; frame <= 40; ++frame) draws = Frame(static_cast<float>(frame) / 30.0f);
    ASSERT_EQ(draws.size(), 1u) << "the glyphs alone";
    const float middle = (context_.placement.Left() + context_.placement.Right()) * 0.5f;
    int dark = 0, lit = 0;
    const std::vector<ScreenTexVertex> vertices = played.Batches().Snapshot();
    ASSERT_EQ(vertices.size(), played.Capacity() * 4);
    for (std::size_t i = 0; i < vertices.size(); i += 4) {
        const std::uint32_t colour = vertices[i].colour;
        if ((colour & 0x00FFFFFFu) != 0x0000FF00u) continue;  // bright, or never written
        if ((colour >> 24) == 0) {
            ++dark;
            continue;
        }
        EXPECT_GT((vertices[i].x + vertices[i + 2].x) * 0.5f, middle) << "a green glyph over the black half";
        EXPECT_EQ(colour >> 24, 255u);
        ++lit;
    }
    EXPECT_GT(lit, 10);
    EXPECT_GT(dark, 10);
}

TEST_F(MatrixCodeLayerTest, MissingGlyphStripDrawsNoGlyphs) {
    MatrixCodeLayer& played = Load(std::make_shared<MatrixCodeLayer>(), Uniform(320, 240, 0x204020));
    played.glyphLink.stamp = 999;  // not stored in documents
    Start();
    EXPECT_EQ(played.Grid(), nullptr);
    const auto draws = Frame(1.0f);
    ASSERT_EQ(draws.size(), 1u) << "the picture only";
}

// Stretching (as the player does at start) and reloading the picture start on an empty grid.
TEST_F(MatrixCodeLayerTest, StretchStartsTheSimulationAgain) {
    MatrixCodeLayer& layer = Play(std::make_shared<MatrixCodeLayer>(), Uniform(320, 240, 0));
    for (int frame = 1; frame <= 30; ++frame) Frame(static_cast<float>(frame) / 30.0f);
    const CodeGrid* before = layer.Grid();
    ASSERT_GT(before->GlyphsVisited(), 0u);
    layer.SetStretch(context_, false);
    ASSERT_NE(layer.Grid(), nullptr);
    EXPECT_EQ(layer.Grid()->GlyphsVisited(), 0u);
    for (std::int32_t row = 0; row < layer.Grid()->Rows(); ++row) {
        for (std::int32_t column = 0; column < layer.Grid()->Columns(); ++column) {
            EXPECT_EQ(layer.Grid()->Cell(column, row) & kGlyphBits, 0u);
        }
    }
}

// Code only (mode 2), green on black, every new trail from the top, nothing marked or flashing:
// between two frames each column either stays or scrolls down; the best match of a column in the
// next frame is a whole number of 16-pixel cells lower, and most columns that move move by one.
TEST(MatrixCodeRender, GlyphColumnsFallByWholeCells) {
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->pictureMode.StoredValue() = 2;
    layer->codeColour.StoredValue() = 0x00FF00;
    layer->highlightColour.StoredValue() = 0x0000FF;
    layer->codeDensity.StoredValue() = 100;
    layer->markedCount.StoredValue() = 1;
    layer->insertMode.StoredValue() = 0;
    const auto frames = RenderDocument(LayerDocumentBytes(layer, Uniform(kRenderWidth, kRenderHeight, 0)),
                                       {.width = kRenderWidth, .height = kRenderHeight, .at = 2.0, .frames = 2});
    ASSERT_EQ(frames.size(), 2u);
    constexpr int kCell = 16;
    constexpr int kLongestShift = 3 * kCell;
    int contentful = 0, fellOneCell = 0;
    for (int column = 0; column < static_cast<int>(kRenderWidth) / kCell; ++column) {
        // Green per row of the column in each frame.
        std::vector<int> before(kRenderHeight), after(kRenderHeight);
        for (std::uint32_t y = 0; y < kRenderHeight; ++y) {
            for (int x = column * kCell; x < (column + 1) * kCell; ++x) {
                before[y] += At(frames[0], static_cast<std::uint32_t>(x), y).g;
                after[y] += At(frames[1], static_cast<std::uint32_t>(x), y).g;
            }
        }
        long total = 0;
        for (std::uint32_t y = 0; y + kLongestShift < kRenderHeight; ++y) total += before[y];
        if (total < 16 * 255) continue;  // hardly any glyph in this column
        ++contentful;
        int bestShift = 0;
        long bestError = std::numeric_limits<long>::max();
        for (int shift = 0; shift <= kLongestShift; ++shift) {
            long error = 0;
            for (std::uint32_t y = 0; y + kLongestShift < kRenderHeight; ++y) {
                error += std::abs(after[y + shift] - before[y]);
            }
            if (error < bestError) bestError = error, bestShift = shift;
        }
        EXPECT_EQ(bestShift % kCell, 0) << "column " << column << " moved " << bestShift << " pixels";
        fellOneCell += bestShift == kCell;
    }
    EXPECT_GE(contentful, 5);
    EXPECT_GE(fellOneCell, 3) << "columns that fell one cell";
}

}  // namespace
