#include "layers/water/ring_surface.h"

#include <algorithm>
#include <cmath>

#include "platform/crt/crt_rand.h"

namespace rings {
namespace {

constexpr float kWaterIndex = 1.333f;
constexpr float kCornerWeight = 1.0f / 12.0f;  // of each corner neighbour in a cell's average
constexpr float kEdgeWeight = 1.0f / 6.0f;     // of each edge neighbour
constexpr float kPull = 0.25f;                 // of the difference from the average, per sub-step
constexpr float kSphereDepth = 20.0f;          // the view sphere's centre above the water
constexpr float kSphereRadiusSquared = 35.0f * 35.0f;
constexpr float kTextureSqueeze = 0.05f;       // per unit of refraction
constexpr std::uint32_t kMaxCoupling = 500;
constexpr std::uint32_t kMaxPersistence = 100;
constexpr std::uint32_t kBaseColumns = 128;

std::array<RefractionEntry, 256> BuildRefractionTable() {
    std::array<RefractionEntry, 256> table{};
    for (std::uint32_t i = 0; i < table.size(); ++i) {
        const auto a = static_cast<float>(i / 256.0);
        const auto s = static_cast<float>(std::sin(static_cast<float>(std::acos(a))));
        const float c = s / kWaterIndex;
        const auto k = static_cast<float>(std::cos(static_cast<float>(std::asin(c))));
        const std::uint32_t cube = (255 - i) * (255 - i) * (255 - i);
        table[i] = {(s / c) * k - a, -c / s, (cube & 0xFFFF0000u) << 8};
    }
    return table;
}

// A cell's row and the rows above and below it.
struct Neighbourhood {
    const float* up;
    const float* here;
    const float* down;
};

// How much a step pulls the velocity of cell `column` towards the weighted mean of its eight
// neighbours.
float Pull(const Neighbourhood& cells, std::uint32_t column) {
    const float corners = cells.up[column - 1] + cells.up[column + 1] + cells.down[column - 1] + cells.down[column + 1];
    const float edges = cells.up[column] + cells.down[column] + cells.here[column - 1] + cells.here[column + 1];
    const float average = corners * kCornerWeight + edges * kEdgeWeight;
    return (average - cells.here[column]) * kPull;
}

// A side of the grid from its wanted number of cells: within kMinSide..largest, rounded down to
// an even number.
std::uint32_t EvenSide(float wanted, std::uint32_t largest) {
    if (!(wanted > 0.0f)) return kMinSide;
    const auto side = static_cast<std::uint32_t>(std::min(wanted, static_cast<float>(largest)));
    return std::max(side & ~1u, kMinSide);
}

// The table entry for the cosine between the view and the normal, rounded to the nearest of 256
// steps; a steep slope's negative cosine takes entry 0.
const RefractionEntry& EntryFor(const std::array<RefractionEntry, 256>& table, float cosine) {
    float index = cosine * 255.0f + 0.5f;
    index = index > 0.0f ? index : 0.0f;
    index = index < 255.0f ? index : 255.0f;
    return table[static_cast<std::int32_t>(index)];
}

// What every vertex of a frame shares.
struct View {
    const std::array<RefractionEntry, 256>& table;
    float invWidth;
    float invDepth;
    float refraction;
    float squeeze;  // of the texture coordinates, so that the water's edges stay inside the picture
};

// The vertex over cell `column` of `rows.here`, at (x, height, z), looking at the picture through
// the surface from the eye; written field by field where it belongs.
void LookThrough(float x, float z, const Neighbourhood& rows, std::uint32_t left, std::uint32_t column, std::uint32_t right,
                 const View& view, RingVertex& out) {
    const float height = rows.here[column];
    const float diagonal = rows.up[left] - rows.down[right];
    const float antiDiagonal = rows.up[right] - rows.down[left];
    const float dx = diagonal - antiDiagonal + (rows.here[left] - rows.here[right]);
    const float dz = diagonal + (rows.up[column] - rows.down[column]) + antiDiagonal;
    const float normalScale = 1.0f / std::sqrt(dx * dx + 1.0f + dz * dz);
    const float nx = dx * normalScale, ny = normalScale, nz = dz * normalScale;
    const float ex = -x, ey = Surface::kEyeHeight - height, ez = -z;
    const float viewScale = 1.0f / std::sqrt(ex * ex + ey * ey + ez * ez);
    const float vx = ex * viewScale, vy = ey * viewScale, vz = ez * viewScale;
    const RefractionEntry& entry = EntryFor(view.table, vx * nx + vy * ny + vz * nz);
    // The refracted ray from the surface point meets the sphere of radius 35 centred kSphereDepth
    // above the water; a ray that misses it takes 0 for the root.
    const float rx = entry.f1 * (entry.f0 * nx + vx);
    const float ry = entry.f1 * (entry.f0 * ny + vy);
    const float rz = entry.f1 * (entry.f0 * nz + vz);
    const float p = height - kSphereDepth;
    const float b = 2.0f * (rx * x + ry * p + rz * z);
    const float c = x * x + p * p + z * z - kSphereRadiusSquared;
    const float root = std::sqrt(std::max(b * b - 4.0f * c, 0.0f));
    const float s = (root - b) * 0.5f * view.refraction;
    out.x = x;
    out.y = height;
    out.z = z;
    out.nx = nx;
    out.ny = ny;
    out.nz = nz;
    out.colour = entry.colour;
    out.u = view.squeeze * (x + s * rx) * view.invWidth + 0.5f;
    out.v = view.squeeze * (z + s * rz) * view.invDepth + 0.5f;
}

}  // namespace

const std::array<RefractionEntry, 256>& RefractionTable() {
    static const std::array<RefractionEntry, 256> table = BuildRefractionTable();
    return table;
}

Grid GridFor(float aspect, std::uint32_t columnDensity, std::uint32_t rowDensity) {
    constexpr std::uint32_t kLongestSide = kMaxCells / kMinSide;
    const float columnScale = 1.0f + static_cast<float>(columnDensity) / 100.0f;
    const float rowScale = 1.0f + static_cast<float>(rowDensity) / 100.0f;
    Grid grid{EvenSide(columnScale * kBaseColumns, kLongestSide), EvenSide(kBaseColumns * aspect * rowScale, kLongestSide)};
    if (grid.Cells() > kMaxCells) {
        const std::uint32_t fitting = kMaxCells / grid.rows;
        grid.columns = fitting - (fitting & 1u);
    }
    return grid;
}

std::vector<std::uint16_t> StripIndices(Grid grid) {
    const std::int64_t columns = grid.columns;
    const std::int64_t rows = grid.rows;
    const auto count = static_cast<std::size_t>(2 * columns * rows);
    std::vector<std::uint16_t> indices;
    indices.reserve(count);
    const auto put = [&](std::int64_t row, std::int64_t column) {
        if (indices.size() == count) return;
        const bool inside = row >= 0 && row < rows && column >= 0 && column < columns;
        indices.push_back(inside ? static_cast<std::uint16_t>(row * columns + column) : 0);
    };
    std::int64_t left = 0, top = 0, right = columns - 1, bottom = rows - 1;
    while (indices.size() < count && left <= right && top <= bottom) {
        const std::size_t before = indices.size();
        for (std::int64_t x = left; x < right; ++x) put(top, x), put(top + 1, x);
        for (std::int64_t y = top; y < bottom; ++y) put(y, right), put(y, right - 1);
        for (std::int64_t x = right; x > left; --x) put(bottom, x), put(bottom - 1, x);
        for (std::int64_t y = bottom; y > top; --y) put(y, left), put(y, left + 1);
        if (indices.size() == before) break;
        ++left, ++top, --right, --bottom;
    }
    indices.resize(count, 0);
    return indices;
}

Settings SettingsFor(std::uint32_t coupling, std::uint32_t dropStrength, std::uint32_t persistence,
                     std::uint32_t refractionDepth) {
    const double kept = std::min(persistence, kMaxPersistence);
    const double damping = kept < 50 ? 0.9 + kept * 0.09 * 0.02 : 0.99 + (kept - 50) * 0.009 * 0.02;
    return {static_cast<float>(1.0 + 0.02 * std::min(coupling, kMaxCoupling)),
            static_cast<float>(0.1 + dropStrength * 0.01 * 0.7), static_cast<float>(damping),
            static_cast<float>(refractionDepth * 0.01)};
}

void Surface::Shape(Grid grid, float aspect) {
    width_ = kDepth / aspect;
    columnX_.resize(grid.columns);
    for (std::uint32_t c = 0; c < grid.columns; ++c) {
        columnX_[c] = -width_ / 2.0f + static_cast<float>(c) * width_ / static_cast<float>(grid.columns - 1);
    }
    if (grid == grid_ && heights_.size() == grid.Cells()) return;
    grid_ = grid;
    heights_.assign(grid.Cells(), 0.0f);
    velocities_.assign(grid.Cells(), 0.0f);
}

void Surface::Calm() {
    std::fill(heights_.begin(), heights_.end(), 0.0f);
    std::fill(velocities_.begin(), velocities_.end(), 0.0f);
}

bool Surface::OnOuterRing(std::uint32_t row, std::uint32_t column) const {
    return row == 0 || column == 0 || row + 1 >= grid_.rows || column + 1 >= grid_.columns;
}

void Surface::Push(std::uint32_t row, std::uint32_t column, float amount) {
    if (!OnOuterRing(row, column)) velocities_[Index(row, column)] -= amount;
}

void Surface::Drop(std::uint32_t column, std::uint32_t row) {
    if (OnOuterRing(row, column)) return;
    const float impulse = settings.impulse;
    Push(row, column, impulse * 0.25f);
    for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) Push(row + dr, column + dc, impulse * 0.125f);
    for (const auto& [dr, dc] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}) Push(row + dr, column + dc, impulse * 0.0625f);
}

void Surface::DropAtRandom() {
    const auto column = static_cast<std::uint32_t>(crt::rand()) % (grid_.columns - 2) + 1;
    const auto row = static_cast<std::uint32_t>(crt::rand()) % (grid_.rows - 2) + 1;
    Drop(column, row);
}

void Surface::Step() {
    const float cells = static_cast<float>(grid_.Cells());
    const float gain = settings.heightGain;
    for (int sub = 0; sub < kSubSteps; ++sub) {
        const float mean = RelaxVelocities() / cells;
        for (std::size_t i = 0; i < heights_.size(); ++i) heights_[i] = heights_[i] + velocities_[i] * gain - mean;
    }
}

// Cells are visited row by row, column by column, and the outer ring is set to rest as the visit
// reaches it: a cell next to the last row or column still sees there the level the previous
// sub-step left.
float Surface::RelaxVelocities() {
    const std::uint32_t columns = grid_.columns;
    const std::uint32_t rows = grid_.rows;
    float* const h = heights_.data();
    float* const v = velocities_.data();
    const float damping = settings.damping;
    std::fill_n(h, columns, 0.0f);
    std::fill_n(v, columns, 0.0f);
    float sum = 0.0f;
    for (std::uint32_t r = 1; r + 1 < rows; ++r) {
        float* const here = h + static_cast<std::size_t>(r) * columns;
        float* const speed = v + static_cast<std::size_t>(r) * columns;
        const Neighbourhood cells{here - columns, here, here + columns};
        here[0] = speed[0] = 0.0f;
        for (std::uint32_t c = 1; c + 1 < columns; ++c) speed[c] = speed[c] * damping + Pull(cells, c);
        for (std::uint32_t c = 1; c + 1 < columns; ++c) sum += speed[c] + here[c];
        here[columns - 1] = speed[columns - 1] = 0.0f;
    }
    const std::size_t last = static_cast<std::size_t>(rows - 1) * columns;
    std::fill_n(h + last, columns, 0.0f);
    std::fill_n(v + last, columns, 0.0f);
    return sum;
}

void Surface::WriteVertices(std::span<RingVertex> vertices) const {
    const std::uint32_t columns = grid_.columns;
    const std::uint32_t rows = grid_.rows;
    if (vertices.size() < grid_.Cells()) return;
    const View view{RefractionTable(), 1.0f / width_, 1.0f / kDepth, settings.refraction, 1.0f - settings.refraction * kTextureSqueeze};
    const float* const h = heights_.data();
    const float* const x = columnX_.data();
    RingVertex* out = vertices.data();
    for (std::uint32_t r = 0; r < rows; ++r, out += columns) {
        const float z = -kDepth / 2.0f + static_cast<float>(r) * kDepth / static_cast<float>(rows - 1);
        // Neighbouring rows and columns wrap around at the grid's ends.
        const Neighbourhood around{h + static_cast<std::size_t>(r == 0 ? rows - 1 : r - 1) * columns,
                          h + static_cast<std::size_t>(r) * columns,
                          h + static_cast<std::size_t>(r + 1 == rows ? 0 : r + 1) * columns};
        LookThrough(x[0], z, around, columns - 1, 0, 1, view, out[0]);
        for (std::uint32_t c = 1; c + 1 < columns; ++c) LookThrough(x[c], z, around, c - 1, c, c + 1, view, out[c]);
        LookThrough(x[columns - 1], z, around, columns - 2, columns - 1, 0, view, out[columns - 1]);
    }
}

}  // namespace rings
