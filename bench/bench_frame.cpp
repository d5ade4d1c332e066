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

#include <string>
#include <vector>

#include "frame_measure.h"
#include "platform/files/file_io.h"
#include "sample_scene.h"
#include "scene/scene_document.h"

namespace {

using bench::MeasureFrames;

void BM_PictureSlideFrame(benchmark::State& state) { MeasureFrames(state, bench::PictureSlideDocument()); }
BENCHMARK(BM_PictureSlideFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DemoFrame(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(LUMORAPLAY_DEMO_DOCUMENT, bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench::MeasureFrames(state, bytes);
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SampleSceneFrame(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = SampleSceneDocument();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    bench::MeasureFrames(state, bytes);
}
BENCHMARK(BM_SampleSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
