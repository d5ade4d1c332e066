// The water layers: the ring surface's step with its vertex rewrite, and one 1600 x 1200 frame of
// each water layer against the raw OpenGL reference passes it inherently needs
// (frame_measure.h). Each frame should cost at most 1.15 times its reference passes.
//
//   BM_RingSurfaceStep/128/72   four relaxation sub-steps and every vertex rewritten, single-
//                               threaded, on the default grid of a 16 : 9 picture: at most 0.3 ms
//   BM_RingSurfaceStep/102/640  the same on the capped grid (65,280 cells): at most 2 ms
//   BM_LakeFrame                2 passes: the picture, then the water (0.375 of the frame, two
//                               textures) with its blended tint over the same area
//   BM_UnderwaterFrame          2 passes: the picture into the capture, then the wobble (two
//                               textures) over the whole frame
//   BM_WaterRingFrame           1 pass: the lit water mesh in place of the picture, after the
//                               surface step on the CPU
//
// The underwater and water-ring frames are also measured against raw OpenGL doing the same drawing
// work (ratio_same_work): the picture into the capture, then a pass reading a map and the scene
// moved by it; the grid of the water's cells (127 x 95 for a 4 : 3 picture), two triangles each,
// reading the picture once.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "frame_measure.h"
#include "layers/water/lake_layer.h"
#include "layers/water/ring_surface.h"
#include "layers/water/underwater_layer.h"
#include "layers/water/water_ring_layer.h"
#include "platform/crt/crt_rand.h"
#include "platform/image/dds_writer.h"
#include "platform/image/picture_writer.h"
#include "raw_gl_reference.h"
#include "scene/scene_document.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;

constexpr int kStepsPerDrop = 30;  // a drop every second at 30 frames per second

void BM_RingSurfaceStep(benchmark::State& state) {
    const rings::Grid grid{static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1))};
    rings::Surface surface;
    surface.Shape(grid, 0.5625f);
    std::vector<RingVertex> vertices(grid.Cells());
    crt::srand(1);
    int step = 0;
    for (auto _ : state) {
        if (step++ % kStepsPerDrop == 0) surface.DropAtRandom();
        surface.Step();
        surface.WriteVertices(vertices);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
    state.counters["cells"] = grid.Cells();
}
BENCHMARK(BM_RingSurfaceStep)->Args({128, 72})->Args({102, 640})->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// One slide of `layer` over the benchmark picture, with `guidFiles` in the record.
std::vector<std::uint8_t> WaterDocument(std::shared_ptr<PictureLayer> layer,
                                        const std::vector<std::pair<Guid, FileData>>& guidFiles = {}) {
    SceneDocument document = bench::LayerSlideScene(std::move(layer));
    for (const auto& [guid, file] : guidFiles) document.resources->AddGuidFile(guid, u"bench bump map", file);
    return SaveSceneDocument(document);
}

// A 256 x 256 V8U8 map of waves.
FileData BumpMapFile() {
    constexpr std::uint32_t kSide = 256;
    std::vector<std::uint8_t> texels;
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            const double angle = 6.2831853 * (x + 3.0 * y) / kSide * 4.0;
            texels.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(30 * std::cos(angle))));
            texels.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(30 * std::sin(angle))));
        }
    }
    FileData file;
    file.path = u"bench-bump.dds";
    file.content = MakeByteBlock(platform::image::EncodeDds(kSide, kSide, platform::image::DdsWriteFormat::V8U8, texels));
    return file;
}

void BM_LakeFrame(benchmark::State& state) {
    auto lake = std::make_shared<LakeLayer>();
    const Guid bumpMap = lake->bumpMapId;
    bench::MeasureFrames(state, WaterDocument(lake, {{bumpMap, BumpMapFile()}}), 2);
}
BENCHMARK(BM_LakeFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_UnderwaterFrame(benchmark::State& state) {
    constexpr bench::ReferencePass kWork[] = {{}, {.reads = 2, .dependent = true}};
    bench::MeasureFrames(state, WaterDocument(std::make_shared<UnderwaterLayer>()), 2, kWork);
}
BENCHMARK(BM_UnderwaterFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_WaterRingFrame(benchmark::State& state) {
    const rings::Grid grid = rings::GridFor(static_cast<float>(kFrameHeight) / kFrameWidth, 0, 0);
    const bench::ReferencePass water[] = {
        {.columns = static_cast<int>(grid.columns) - 1, .rows = static_cast<int>(grid.rows) - 1}};
    bench::MeasureFrames(state, WaterDocument(std::make_shared<WaterRingLayer>()), 1, water);
}
BENCHMARK(BM_WaterRingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
