#pragma once
// The water-ring surface: a height field on a grid of cells, simulated on the CPU. Drops push the
// velocities of a 3 x 3 patch down; each step relaxes every cell towards the weighted mean of its
// eight neighbours, damps it, and keeps the mean level at zero; the outer ring of cells stays at
// rest. The vertices look at the picture through the refracting surface from the eye above it,
// with one table lookup per vertex for the refraction.
//
// World space: the water lies in the x-z plane around the origin, `Width()` units along x (across
// the picture) and 30 along z (down the picture); heights are along y, towards the eye at
// (0, 120, 0).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "layers/water/water_vertices.h"

namespace rings {

// Snell refraction from air into water (index 1.333) for the incidence angle whose cosine is
// i / 256: the refracted direction is f1 x (f0 x normal + view), and `colour` is black with the
// alpha of the top byte of (255 - i)^3.
struct RefractionEntry {
    float f0 = 0.0f;
    float f1 = 0.0f;
    std::uint32_t colour = 0;  // ARGB
};
const std::array<RefractionEntry, 256>& RefractionTable();

inline constexpr std::uint32_t kMaxCells = 65536;  // so every index fits 16 bits
inline constexpr std::uint32_t kMinSide = 4;       // cells: an inner cell for drops, even

struct Grid {
    std::uint32_t columns = kMinSide;
    std::uint32_t rows = kMinSide;

    std::uint32_t Cells() const { return columns * rows; }
    bool operator==(const Grid&) const = default;
};

// The grid for a picture of aspect `aspect` (height / width): 128 columns and 128 x aspect rows,
// scaled by 1 + density / 100 each and rounded down to even numbers, at least kMinSide each; when
// that passes kMaxCells the columns shrink to fit.
Grid GridFor(float aspect, std::uint32_t columnDensity, std::uint32_t rowDensity);

// One triangle strip over the whole grid, walking it in rings from the outside in: along the top
// edge left to right, down the right edge, along the bottom edge right to left and up the left
// edge, each step a cell of the ring then the cell one step inside. Two indices per cell; an index
// that would fall outside the grid (only on grids of an odd side) is 0.
std::vector<std::uint16_t> StripIndices(Grid grid);

// How the surface moves, from the layer's stored values.
struct Settings {
    float heightGain = 1.0f;  // velocity to height per step
    float impulse = 0.5f;     // velocity a drop takes from its centre, x 4
    float damping = 0.99f;    // velocity kept per step
    float refraction = 0.2f;  // how far the surface bends the view
};
// Persistence beyond 100 and coupling beyond 500 are held there: past them the surface would
// grow without bound.
Settings SettingsFor(std::uint32_t coupling, std::uint32_t dropStrength, std::uint32_t persistence,
                     std::uint32_t refractionDepth);

class Surface {
public:
    static constexpr int kSubSteps = 4;
    static constexpr float kDepth = 30.0f;  // world units down the picture
    static constexpr float kEyeHeight = 120.0f;

    // A grid of `grid` cells over water 30 / aspect units wide. The heights and velocities stay
    // when the grid keeps its size; otherwise the water starts at rest.
    void Shape(Grid grid, float aspect);
    // Every cell at rest: height and velocity 0.
    void Calm();
    // A drop centred on the cell (row, column): its velocity falls by impulse / 4, its edge
    // neighbours' by impulse / 8 and its corner neighbours' by impulse / 16. Cells of the outer
    // ring are left alone.
    void Drop(std::uint32_t column, std::uint32_t row);
    // A drop on an inner cell drawn from the shared rand() sequence: the column, then the row.
    void DropAtRandom();
    // Four relaxation sub-steps.
    void Step();
    // One vertex per cell, row by row; `vertices` holds Cells() vertices.
    void WriteVertices(std::span<RingVertex> vertices) const;

    const Grid& GridSize() const { return grid_; }
    float Width() const { return width_; }
    float Height(std::uint32_t row, std::uint32_t column) const { return heights_[Index(row, column)]; }
    float Velocity(std::uint32_t row, std::uint32_t column) const { return velocities_[Index(row, column)]; }

    Settings settings;

private:
    std::size_t Index(std::uint32_t row, std::uint32_t column) const {
        return static_cast<std::size_t>(row) * grid_.columns + column;
    }
    bool OnOuterRing(std::uint32_t row, std::uint32_t column) const;
    void Push(std::uint32_t row, std::uint32_t column, float amount);
    // Relaxes the velocities and returns the sum of velocity + height over every cell.
    float RelaxVelocities();

    Grid grid_;
    float width_ = kDepth;
    std::vector<float> heights_ = std::vector<float>(Grid{}.Cells());
    std::vector<float> velocities_ = std::vector<float>(Grid{}.Cells());
    std::vector<float> columnX_ = std::vector<float>(Grid{}.columns);  // world x of each column
};

}  // namespace rings
