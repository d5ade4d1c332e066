// The cost of one frame of a document at 1600 x 1200 against one raw OpenGL reference pass
// (frame_measurement.h).
//
//   BM_DemoFrame          the demo document the player carries
//   BM_PictureSlideFrame  a document of one plain picture slide (1600 x 1200 picture)
//   BM_SampleSceneFrame   the sample scene: photograph, waves over the lake, lightning and rain
//
// Counters: update_ms, render_ms, frame_ms, raw_gl_ms and ratio = frame / reference pass. A plain
// picture slide should cost at most 1.2 reference passes; the sample scene (the picture pass and
// one full-screen effect pass, with a bolt and fifty streaks) at most 2.4.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frame_measurement.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "raw_gl_reference.h"
#include "sample_scene.h"
#include "scene/scene_document.h"

namespace {

using bench::kFrameHeight;
using bench::kFrameWidth;

// One slide showing a 1600 x 1200 picture, stretched over the frame.
std::vector<std::uint8_t> PictureSlideDocument() {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto slide = std::make_shared<Slide>();
    slide->layer = std::make_shared<PictureLayer>();
    slide->layer->imageLink.name = u"bench-picture.png";
    slide->layer->imageLink.stamp = 1;
    document.slideShow->slides.push_back(slide);
    document.resources = std::make_shared<ResourceRecord>();
    ResourceFile picture;
    picture.path = u"bench-picture.png";
    picture.content = MakeByteBlock(
        platform::image::EncodePng(kFrameWidth, kFrameHeight, bench::BenchmarkPicture(kFrameWidth, kFrameHeight)));
    document.resources->AddPicture({picture.path, 1}, {picture});
    return SaveSceneDocument(document);
}

void BM_PictureSlideFrame(benchmark::State& state) { bench::MeasureFrames(state, PictureSlideDocument()); }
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
