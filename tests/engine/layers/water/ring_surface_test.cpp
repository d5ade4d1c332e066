// The water-ring surface: its settings from the stored values, the grid and its cap, the ring
// walk of the index strip, drops, the relaxation that spreads rings and keeps the mean level, and
// the vertices that look through the water (refraction table, steep slopes, rays that miss).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "layers/water/ring_surface.h"
#include "layers/water/water_ring_layer.h"
#include "platform/crt/crt_rand.h"

namespace {

using rings::Grid;
using rings::Surface;

TEST(RingSurface, DefaultsAndPersistenceSetTheMotion) {
    const WaterRingLayer layer;
    const rings::Settings defaults = rings::SettingsFor(layer.coupling.Value(), layer.dropStrength.Value(),
                                                        layer.persistence.Value(), layer.refractionDepth.Value());
    EXPECT_FLOAT_EQ(defaults.damping, 0.99f);
    EXPECT_FLOAT_EQ(defaults.impulse, 0.45f);
    EXPECT_FLOAT_EQ(defaults.refraction, 0.2f);
    EXPECT_FLOAT_EQ(defaults.heightGain, 1.0f);
    EXPECT_NEAR(1.0f / layer.dropRate.Result(), 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(layer.glint.Result(), 0.9f);
    EXPECT_FLOAT_EQ(layer.glintPower.Result(), 40.0f);

    struct Case {
        std::uint32_t persistence;
        float damping;
    };
    for (const Case& c : {Case{0, 0.9f}, Case{25, 0.945f}, Case{100, 0.999f}, Case{5000, 0.999f}}) {
        EXPECT_FLOAT_EQ(rings::SettingsFor(0, 50, c.persistence, 20).damping, c.damping) << c.persistence;
    }
    EXPECT_FLOAT_EQ(rings::SettingsFor(4000000000u, 50, 50, 20).heightGain, 11.0f) << "held where it stays stable";
}

TEST(RingSurface, GridFollowsThePictureAndTheDensitiesUpToTheCellCap) {
    struct Case {
        float aspect;
        std::uint32_t columnDensity, rowDensity;
        Grid grid;
    };
    const Case cases[] = {
        {0.75f, 0, 0, {128, 96}},      {0.5625f, 0, 0, {128, 72}},     {1.0f, 400, 400, {102, 640}},
        {1.0f, 50, 0, {192, 128}},     {0.75f, 0, 100, {128, 192}},    {0.001f, 0, 0, {128, 4}},
        {5000.0f, 0, 0, {4, 16384}},   {0.75f, 4000000000u, 0, {682, 96}},
    };
    for (const Case& c : cases) {
        const Grid grid = rings::GridFor(c.aspect, c.columnDensity, c.rowDensity);
        EXPECT_EQ(grid, c.grid) << c.aspect << " " << c.columnDensity << " " << c.rowDensity << ": " << grid.columns
                                << " x " << grid.rows;
        EXPECT_LE(grid.Cells(), rings::kMaxCells);
    }
}

TEST(RingSurface, StripWalksTheRingsFromTheOutsideIn) {
    const std::vector<std::uint16_t> fourByFour = {0, 4, 1, 5, 2,  6,  3,  2, 7, 6,  11, 10, 15, 11, 14, 10,
                                                   13, 9, 12, 13, 8, 9, 4, 5, 5, 9, 6,  5,  10, 6,  9,  10};
    EXPECT_EQ(rings::StripIndices({4, 4}), fourByFour);

    // Every cell is a ring cell exactly once, paired with a neighbour, and no index passes the grid.
    for (const Grid grid : {Grid{128, 96}, Grid{128, 72}, Grid{102, 640}, Grid{6, 10}, Grid{16, 4}}) {
        const auto indices = rings::StripIndices(grid);
        ASSERT_EQ(indices.size(), 2u * grid.Cells());
        std::vector<int> seen(grid.Cells(), 0);
        for (std::size_t i = 0; i < indices.size(); i += 2) {
            ASSERT_LT(indices[i + 1], grid.Cells());
            ++seen[indices[i]];
            const int dr = std::abs(indices[i] / static_cast<int>(grid.columns) - indices[i + 1] / static_cast<int>(grid.columns));
            const int dc = std::abs(indices[i] % static_cast<int>(grid.columns) - indices[i + 1] % static_cast<int>(grid.columns));
            EXPECT_LE(dr + dc, 1) << "pair " << i / 2 << " of " << grid.columns << " x " << grid.rows;
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }))
            << grid.columns << " x " << grid.rows;
    }
    // A grid one row high: the cells below it do not exist and become 0.
    EXPECT_EQ(rings::StripIndices({3, 1}), (std::vector<std::uint16_t>{0, 0, 1, 0, 2, 0}));
}

TEST(RingSurface, DropsFallOnInnerCellsAndLeaveTheOuterRingAtRest) {
    Surface surface;
    surface.Shape({128, 96}, 0.75f);
    crt::srand(1);  // draws 41, 18467: column 41 % 126 + 1, row 18467 % 94 + 1
    surface.DropAtRandom();
    EXPECT_FLOAT_EQ(surface.Velocity(44, 42), -0.125f);
    EXPECT_FLOAT_EQ(surface.Velocity(43, 42), -0.0625f);
    EXPECT_FLOAT_EQ(surface.Velocity(45, 43), -0.03125f);

    Surface small;
    small.Shape({4, 4}, 1.0f);
    for (int i = 0; i < 200; ++i) small.DropAtRandom();
    for (std::uint32_t r = 0; r < 4; ++r) {
        for (std::uint32_t c = 0; c < 4; ++c) {
            const bool outer = r == 0 || c == 0 || r == 3 || c == 3;
            if (outer) {
                EXPECT_EQ(small.Velocity(r, c), 0.0f) << r << ", " << c;
            } else {
                EXPECT_LT(small.Velocity(r, c), 0.0f) << r << ", " << c;
            }
        }
    }
}

// Distance from the drop at which the surface moves most, in cells.
float RingRadius(const Surface& surface, std::uint32_t row, std::uint32_t column) {
    float best = 0.0f, radius = 0.0f;
    for (std::uint32_t c = column; c + 1 < surface.GridSize().columns; ++c) {
        const float amplitude = std::abs(surface.Height(row, c));
        if (amplitude > best) best = amplitude, radius = static_cast<float>(c - column);
    }
    return radius;
}

TEST(RingSurface, ARingSpreadsFromADropAndTheMeanLevelStaysAtZero) {
    Surface surface;
    surface.Shape({128, 96}, 0.75f);
    surface.Drop(64, 48);
    std::vector<float> radii;
    for (int frame = 1; frame <= 12; ++frame) {
        surface.Step();
        if (frame % 4 == 0) radii.push_back(RingRadius(surface, 48, 64));
    }
    EXPECT_GT(radii[0], 1.0f);
    EXPECT_GT(radii[1], radii[0]);
    EXPECT_GT(radii[2], radii[1]);
    double sum = 0.0;
    for (std::uint32_t r = 0; r < 96; ++r) {
        for (std::uint32_t c = 0; c < 128; ++c) sum += surface.Height(r, c);
    }
    EXPECT_NEAR(sum, 0.0, 1e-3);
}

// Heights of a 4 x 4 grid after a drop on column 1, row 1 (impulse 0.5, damping 0.99, gain 1),
// worked from the relaxation rules in single precision. The drop leaves velocities -0.125 on its
// cell, -0.0625 on the two inner edge neighbours and -0.03125 on the inner corner; the pushes onto
// the outer ring are lost. First sub-step: every height is 0, so every average is 0 and the
// velocities only shrink by the damping, to -0.12375, -0.061875 and -0.0309375; their sum over 16
// cells gives the mean -0.2784375 / 16 = -0.017402344, and every height becomes velocity - mean
// (the outer ring 0.017402344). From the second sub-step on, the outer ring is set to rest as the
// row-by-row visit reaches it, so an inner cell sees 0 in the first row and column and the
// previous sub-step's level (-mean) in the last row and column: the grid is no longer symmetric
// about its diagonal. A frame is four sub-steps.
TEST(RingSurface, HeightsAfterADropFollowTheRelaxationStepByStep) {
    struct Case {
        int frames;
        float heights[4][4];
    };
    const Case cases[] = {
        {1, {{0.0312812664f, 0.0312812664f, 0.0312812664f, 0.0312812664f},
             {0.0312812664f, -0.188470095f, -0.0842185318f, 0.0312812664f},
             {0.0312812664f, -0.0818275809f, -0.0208589807f, 0.0312812664f},
             {0.0312812664f, 0.0312812664f, 0.0312812664f, 0.0312812664f}}},
        {2, {{0.00438600546f, 0.00438600546f, 0.00438600546f, 0.00438600546f},
             {0.00438600546f, 0.0706458762f, -0.0285168272f, 0.00438600546f},
             {0.00438600546f, -0.0251677483f, -0.0695933625f, 0.00438600546f},
             {0.00438600546f, 0.00438600546f, 0.00438600546f, 0.00438600546f}}},
    };
    for (const Case& c : cases) {
        Surface surface;
        surface.settings = {.heightGain = 1.0f, .impulse = 0.5f, .damping = 0.99f};
        surface.Shape({4, 4}, 1.0f);
        surface.Drop(1, 1);
        for (int frame = 0; frame < c.frames; ++frame) surface.Step();
        for (std::uint32_t r = 0; r < 4; ++r) {
            for (std::uint32_t col = 0; col < 4; ++col) {
                EXPECT_NEAR(surface.Height(r, col), c.heights[r][col], 1e-6f)
                    << "frame " << c.frames << ", row " << r << ", column " << col;
            }
        }
    }
}

// Sum of squared velocities after `steps` steps from one drop.
double EnergyAfter(std::uint32_t persistence, int steps) {
    Surface surface;
    surface.settings = rings::SettingsFor(0, 50, persistence, 20);
    surface.Shape({64, 48}, 0.75f);
    surface.Drop(32, 24);
    for (int i = 0; i < steps; ++i) surface.Step();
    double energy = 0.0;
    for (std::uint32_t r = 0; r < 48; ++r) {
        for (std::uint32_t c = 0; c < 64; ++c) energy += surface.Velocity(r, c) * surface.Velocity(r, c);
    }
    return energy;
}

TEST(RingSurface, LowPersistenceCalmsTheWaterSooner) {
    const double calm = EnergyAfter(0, 20);
    const double lasting = EnergyAfter(100, 20);
    EXPECT_GT(calm, 0.0);
    EXPECT_LT(calm * 100.0, lasting);
}

TEST(RingSurface, RefractionTableEntries) {
    const auto& table = rings::RefractionTable();
    EXPECT_NEAR(table[0].f0, 0.88141f, 1e-5f);
    EXPECT_NEAR(table[0].f1, -0.75019f, 1e-5f);
    EXPECT_EQ(table[0].colour, 0xFD000000u);
    EXPECT_NEAR(table[128].f0, 0.51336f, 1e-5f);
    EXPECT_NEAR(table[128].f1, -0.75019f, 1e-5f);
    EXPECT_EQ(table[128].colour, 0x1F000000u);
    EXPECT_NEAR(table[255].f0, 0.33398f, 1e-5f);
    EXPECT_EQ(table[255].colour, 0u);
}

std::vector<RingVertex> Vertices(const Surface& surface) {
    std::vector<RingVertex> vertices(surface.GridSize().Cells());
    surface.WriteVertices(vertices);
    return vertices;
}

TEST(RingSurface, CalmWaterShowsThePictureAcrossTheGridAndWideCornersStayFinite) {
    Surface surface;
    surface.Shape({128, 72}, 0.5625f);  // 16 : 9: the corners' rays miss the view sphere
    const auto vertices = Vertices(surface);
    const RingVertex& first = vertices.front();
    const RingVertex& last = vertices.back();
    EXPECT_FLOAT_EQ(first.x, -surface.Width() / 2.0f);
    EXPECT_FLOAT_EQ(first.z, -15.0f);
    EXPECT_FLOAT_EQ(last.x, surface.Width() / 2.0f);
    EXPECT_FLOAT_EQ(first.ny, 1.0f);
    for (const RingVertex& corner : {first, last, vertices[127], vertices[128 * 71]}) {
        EXPECT_TRUE(std::isfinite(corner.u) && std::isfinite(corner.v));
        EXPECT_GT(corner.u, -0.5f);
        EXPECT_LT(corner.u, 1.5f);
    }
    EXPECT_NEAR(first.u, 1.0f - last.u, 1e-5f) << "symmetric about the centre";
    EXPECT_NEAR(first.v, 1.0f - last.v, 1e-5f);
    EXPECT_LT(first.u, 0.1f);
    EXPECT_GT(last.v, 0.9f);
}

TEST(RingSurface, SlopesSteeperThanTheViewTakeTheFirstTableEntry) {
    Surface surface;
    surface.settings.impulse = 4000.0f;
    surface.Shape({32, 24}, 0.75f);
    surface.Drop(16, 12);
    surface.Step();
    int steep = 0;
    for (const RingVertex& vertex : Vertices(surface)) {
        ASSERT_TRUE(std::isfinite(vertex.u) && std::isfinite(vertex.v));
        const float ex = -vertex.x, ey = Surface::kEyeHeight - vertex.y, ez = -vertex.z;
        const float facing = ex * vertex.nx + ey * vertex.ny + ez * vertex.nz;
        if (facing < 0.0f) {
            ++steep;
            EXPECT_EQ(vertex.colour, rings::RefractionTable()[0].colour);
        }
    }
    EXPECT_GT(steep, 0);
}

}  // namespace
