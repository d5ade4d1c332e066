// The cost of one frame of a document at 1600 x 1200, headless on the machine's OpenGL, split into
// update (the slide show moving to the frame time) and render (clear, the slide drawn, glFinish),
// against the raw OpenGL reference: one full-screen textured pass drawn directly, in the same
// context, alternating with the frames so that both see the same machine load.
//
//   BM_DemoFrame          the demo document the player carries
//   BM_PictureSlideFrame  a document of one plain picture slide (1600 x 1200 picture)
//   BM_SampleSceneFrame   the sample scene: photograph, waves over the lake, lightning and rain
//
// Counters: update_ms, render_ms, frame_ms, raw_gl_ms and ratio = frame / reference pass. A plain
// picture slide should cost at most 1.2 reference passes; the sample scene (the picture pass and
// one full-screen effect pass, with a bolt and fifty streaks) at most 2.4.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "host/player.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "raw_gl_reference.h"
#include "sample_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 1600;
constexpr std::uint32_t kHeight = 1200;
constexpr double kFramesPerSecond = 30.0;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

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
        platform::image::EncodePng(kWidth, kHeight, bench::BenchmarkPicture(kWidth, kHeight)));
    document.resources->AddPicture({picture.path, 1}, {picture});
    return SaveSceneDocument(document);
}

void MeasureFrames(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes) {
    PlayerSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.headless = true;
    settings.fixedFramesPerSecond = kFramesPerSecond;
    Player player(settings);
    std::string error;
    if (!player.StartGraphics(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    try {
        player.LoadScene(documentBytes);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return;
    }
    auto& device = *player.Framework().Device();
    bench::RawGlReference reference(kWidth, kHeight, kWidth, kHeight, bench::BenchmarkPicture(kWidth, kHeight));
    if (!reference.Ready()) {
        state.SkipWithError("the raw OpenGL reference could not be set up");
        return;
    }
    SlideShow& show = *player.Show();
    FrameContext& context = player.Context();
    const auto drawFrame = [&] {
        device.BeginScene();
        device.Clear(platform::gfx::ClearFlags::Target, 0xff000000u, 1.0f, 0);
        show.Render(context);
        device.EndScene();
        glFinish();
    };
    double time = 0.0;
    context.time = static_cast<float>(time);
    show.Update(context);
    drawFrame();  // programs compile outside the measurement
    reference.DrawPasses(1);

    double updateSeconds = 0.0;
    double renderSeconds = 0.0;
    double referenceSeconds = 0.0;
    for (auto _ : state) {
        time += 1.0 / kFramesPerSecond;
        const Clock::time_point start = Clock::now();
        context.time = static_cast<float>(time);
        show.Update(context);
        const Clock::time_point moved = Clock::now();
        drawFrame();
        const Clock::time_point drawn = Clock::now();
        reference.DrawPasses(1);
        const Clock::time_point end = Clock::now();
        updateSeconds += Seconds(start, moved);
        renderSeconds += Seconds(moved, drawn);
        referenceSeconds += Seconds(drawn, end);
        state.SetIterationTime(Seconds(start, drawn));
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["update_ms"] = updateSeconds * 1000.0 / iterations;
    state.counters["render_ms"] = renderSeconds * 1000.0 / iterations;
    state.counters["frame_ms"] = (updateSeconds + renderSeconds) * 1000.0 / iterations;
    state.counters["raw_gl_ms"] = referenceSeconds * 1000.0 / iterations;
    state.counters["ratio"] = (updateSeconds + renderSeconds) / referenceSeconds;
}

void BM_PictureSlideFrame(benchmark::State& state) { MeasureFrames(state, PictureSlideDocument()); }
BENCHMARK(BM_PictureSlideFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DemoFrame(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(LUMORAPLAY_DEMO_DOCUMENT, bytes, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    MeasureFrames(state, bytes);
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
    MeasureFrames(state, bytes);
}
BENCHMARK(BM_SampleSceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
