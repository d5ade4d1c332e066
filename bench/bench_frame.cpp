// The cost of one frame of a document at 1600 x 1200 against the raw OpenGL reference pass
// (frame_measure.h says how frames are measured):
//
//   BM_DemoFrame          the demo document the player carries
//   BM_PictureSlideFrame  a document of one plain picture slide (1600 x 1200 picture)
//   BM_SampleSceneFrame   the sample scene: photograph, waves over the lake, lightning and rain
//
// A plain picture slide should cost at most 1.2 reference passes; the sample scene (the picture
// pass and one full-screen effect pass, with a bolt and fifty streaks) at most 2.4.

#include <benchmark/benchmark.h>

#include <vector>

#include "frame_measure.h"
#include "scene/scene_document.h"

namespace {

using bench::MeasureFrames;

void BM_PictureSlideFrame(benchmark::State& state) { MeasureFrames(state, bench::PictureSlideDocument()); }
BENCHMARK(BM_PictureSlideFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DemoFrame(benchmark::State& state) {
    if (const auto bytes = bench::DemoDocument(state)) bench::MeasureFrames(state, *bytes);
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SampleSceneFrame(benchmark::State& state) {
    if (const auto bytes = bench::SampleDocument(state)) bench::MeasureFrames(state, *bytes);
}
BENCHMARK(BM_SampleSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
