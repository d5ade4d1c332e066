/*
 * Turns scene documents into timed frames: builders put together a one-slide scene and save it to
 * bytes, StartPlayer loads such bytes into a headless player, and MeasureFrames steps that
 * player's slide show by hand and times it beside raw OpenGL passes. A failure to read, start or
 * load ends in SkipWithError and an empty result, so callers test the result and return.
 * MeasureFrames drives the show and the device directly, so the clock can be read between update
 * and drawing.
 */
#include "frame_measure.h"

#include <chrono>
#include <string>

#include <epoxy/gl.h>

#include "app/player/player.h"
#include "layers/picture_layer.h"
#include "platform/files/file_io.h"
#include "platform/image/picture_writer.h"
#include "raw_gl_reference.h"
#include "sample_scene.h"

namespace bench {
namespace {

// Both the player's fixed rate and the time step of the measuring loop, so the two agree.
constexpr double kFramesPerSecond = 30.0;

}  // namespace

std::optional<std::vector<std::uint8_t>> DemoDocument(benchmark::State& state) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(LUMORAPLAY_DEMO_DOCUMENT, bytes, error)) {
        state.SkipWithError(error.c_str());
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> SampleDocument(benchmark::State& state) {
    try {
        return SampleSceneDocument();
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return std::nullopt;
    }
}

std::unique_ptr<Player> StartPlayer(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes,
                                    std::uint32_t width, std::uint32_t height, double renderScale) {
    PlayerSettings settings = PlayerInNewWindow({.width = width, .height = height, .headless = true});
    settings.renderScale = renderScale;
    return StartPlayer(state, documentBytes, std::move(settings));
}

std::unique_ptr<Player> StartPlayer(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes,
                                    PlayerSettings settings) {
    // Overwrites any rate the caller put in the settings.
    settings.fixedFramesPerSecond = kFramesPerSecond;
    auto player = std::make_unique<Player>(std::move(settings));
    std::string error;
    if (!player->StartGraphics(error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    // Loading reports a bad document by throwing; it is caught here so that one document skips its
    // own benchmark and the others still run.
    try {
        player->LoadScene(documentBytes);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
        return nullptr;
    }
    return player;
}

void MeasureFrames(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes, int referencePasses,
                   std::span<const ReferencePass> sameWork) {
    const std::unique_ptr<Player> started = StartPlayer(state, documentBytes);
    if (!started) return;
    Player& player = *started;
    auto& device = *player.Framework().Device();
    // The reference needs a current OpenGL context, so it is made after the player has started its
    // graphics. Declared later, it is also destroyed first, while the player still exists.
    RawGlReference reference(kFrameWidth, kFrameHeight, kFrameWidth, kFrameHeight,
                             BenchmarkPicture(kFrameWidth, kFrameHeight));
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
        // OpenGL may only queue the draws; waiting here makes the clock read after drawFrame
        // include their execution.
        glFinish();
    };
    // Summed as a double and narrowed for each frame, so that rounding 1/30 to a float does not
    // build up over a long run.
    double time = 0.0;
    context.time = static_cast<float>(time);
    show.Update(context);
    drawFrame();  // programs compile outside the measurement
    // The reference passes also run once untimed, so their first-use costs stay out of the ratios.
    reference.DrawPasses(referencePasses);
    if (!sameWork.empty()) reference.DrawWork(sameWork);

    double updateSeconds = 0.0;
    double renderSeconds = 0.0;
    double referenceSeconds = 0.0;
    double sameWorkSeconds = 0.0;
    for (auto _ : state) {
        time += 1.0 / kFramesPerSecond;
        const Clock::time_point start = Clock::now();
        context.time = static_cast<float>(time);
        show.Update(context);
        const Clock::time_point moved = Clock::now();
        drawFrame();
        const Clock::time_point drawn = Clock::now();
        reference.DrawPasses(referencePasses);
        const Clock::time_point end = Clock::now();
        // Without sameWork the interval after `end` holds next to nothing, and its sum is never
        // reported.
        if (!sameWork.empty()) reference.DrawWork(sameWork);
        updateSeconds += Seconds(start, moved);
        renderSeconds += Seconds(moved, drawn);
        referenceSeconds += Seconds(drawn, end);
        sameWorkSeconds += Seconds(end, Clock::now());
        // Only update and render count as the iteration's time, which needs a benchmark registered
        // with UseManualTime. With 1 ms of update, 4 ms of render and 4 ms of reference passes,
        // the iteration is 5 ms and the ratio 1.25.
        state.SetIterationTime(Seconds(start, drawn));
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["update_ms"] = updateSeconds * 1000.0 / iterations;
    state.counters["render_ms"] = renderSeconds * 1000.0 / iterations;
    state.counters["frame_ms"] = (updateSeconds + renderSeconds) * 1000.0 / iterations;
    state.counters["raw_gl_ms"] = referenceSeconds * 1000.0 / iterations;
    state.counters["ratio"] = (updateSeconds + renderSeconds) / referenceSeconds;
    if (sameWork.empty()) return;
    state.counters["same_work_ms"] = sameWorkSeconds * 1000.0 / iterations;
    state.counters["ratio_same_work"] = (updateSeconds + renderSeconds) / sameWorkSeconds;
}

// Changes the caller's own layer object through the shared pointer, which must not be null.
SceneDocument LayerSlideScene(std::shared_ptr<PictureLayer> layer) {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto slide = std::make_shared<Slide>();
    slide->layer = std::move(layer);
    slide->layer->imageLink.name = u"bench-picture.png";
    slide->layer->imageLink.stamp = 1;
    document.slideShow->slides.push_back(slide);
    document.resources = std::make_shared<ResourceRecord>();
    ResourceFile picture;
    picture.path = u"bench-picture.png";
    picture.content = MakeByteBlock(
        platform::image::EncodePng(kFrameWidth, kFrameHeight, BenchmarkPicture(kFrameWidth, kFrameHeight)));
    // The path and stamp 1 match the layer's imageLink set above; change them together, or the
    // link no longer names this picture.
    document.resources->AddPicture({picture.path, 1}, {picture});
    return document;
}

std::vector<std::uint8_t> LayerSlideDocument(std::shared_ptr<PictureLayer> layer,
                                             std::vector<std::unique_ptr<Generator>> generators) {
    SceneDocument document = LayerSlideScene(std::move(layer));
    // Replaces the generators of the scene's only slide, before saving, so that they are part of
    // the bytes.
    document.slideShow->slides.front()->generators = std::move(generators);
    return SaveSceneDocument(document);
}

std::vector<std::uint8_t> PictureSlideDocument(std::vector<std::unique_ptr<Generator>> generators) {
    return LayerSlideDocument(std::make_shared<PictureLayer>(), std::move(generators));
}

}  // namespace bench
