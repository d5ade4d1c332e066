// The 3D objects: 500 falling leaves and 50 butterflies.
//
//   BM_FallingLeavesUpdate  one frame of 500 leaves: every copy's stream step, turns and matrix
//   BM_ButterfliesUpdate    one frame of 50 butterflies: the body's flight and the wings' frames
//   BM_Objects3dFrame       both over a 1600 x 1200 picture, played and drawn at 1600 x 1200 with
//                           the shared library's meshes and pictures (frame_measure.h)
//
// The updates run without a device (nothing is drawn; the matrices are the whole work) and report
// per_object; the frame reports update_us_per_object besides the frame counters. An object's update
// must stay under 1 microsecond.

#include <benchmark/benchmark.h>

#include "frame_measure.h"
#include "generators/objects3d/butterfly_generator.h"
#include "generators/objects3d/falling_mesh_array.h"
#include "generators/objects3d/object3d_array.h"
#include "render/frame_context.h"

namespace {

constexpr std::uint32_t kLeaves = 500;
constexpr std::uint32_t kButterflies = 50;
constexpr float kFrameStep = 1.0f / 30.0f;  // seconds
const WideString kLibrary = u"common_res.dll";

std::unique_ptr<FallingMeshGenerator> Leaves() {
    auto leaves = std::make_unique<FallingMeshGenerator>();
    leaves->copies.StoredValue() = kLeaves;
    leaves->meshFile.library = leaves->textureFile.library = kLibrary;
    leaves->meshFile.resourceId = 91;
    leaves->textureFile.resourceId = 92;
    leaves->fallSettings.fallSize.StoredValue() = 40;
    leaves->fallSettings.direction.SetAngle(280);
    leaves->fallSettings.swayStrength.StoredValue() = 40;
    leaves->fallSettings.swayChangeRate.StoredValue() = 20;
    return leaves;
}

std::unique_ptr<ButterflyGenerator> Butterflies() {
    auto butterflies = std::make_unique<ButterflyGenerator>();
    butterflies->count.StoredValue() = kButterflies;
    butterflies->image.name = kLibrary;
    butterflies->image.stamp = 90;
    return butterflies;
}

FrameContext PictureContext() {
    FrameContext context;
    context.placement.pictureWidth = bench::kFrameWidth;
    context.placement.pictureHeight = bench::kFrameHeight;
    return context;
}

void ReportPerObject(benchmark::State& state, std::uint32_t objects) {
    state.counters["per_object"] = benchmark::Counter(
        static_cast<double>(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FallingLeavesUpdate(benchmark::State& state) {
    FrameContext context = PictureContext();
    FallingMeshArray leaves(Leaves()->CloneAs<FallingMeshGenerator>(), context);
    for (auto _ : state) {
        context.time += kFrameStep;
        leaves.Update(context);
        benchmark::ClobberMemory();
    }
    ReportPerObject(state, kLeaves);
}
BENCHMARK(BM_FallingLeavesUpdate);

void BM_ButterfliesUpdate(benchmark::State& state) {
    FrameContext context = PictureContext();
    Object3dArray butterflies(Butterflies()->CloneAs<Object3dGenerator>(), context);
    for (auto _ : state) {
        context.time += kFrameStep;
        butterflies.Update(context);
        benchmark::ClobberMemory();
    }
    ReportPerObject(state, kButterflies);
}
BENCHMARK(BM_ButterfliesUpdate);

void BM_Objects3dFrame(benchmark::State& state) {
    std::vector<std::unique_ptr<Generator>> generators;
    generators.push_back(Leaves());
    generators.push_back(Butterflies());
    bench::MeasureFrames(state, bench::PictureSlideDocument(std::move(generators)));
    if (state.counters.count("update_ms") != 0) {
        state.counters["update_us_per_object"] = state.counters["update_ms"] * 1000.0 / (kLeaves + kButterflies);
    }
}
BENCHMARK(BM_Objects3dFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
