// The image layers at 1600 x 1200, each frame against the raw OpenGL reference pass
// (frame_measure.h), with the number of full-screen passes each layer inherently needs: a frame
// should cost at most 1.15 times that many reference passes (counter ratio).
//
//   BM_FlameLayerFrame      3 passes: the picture (into the capture), the flame quad over the lower
//                           65 %, and the captured scene redrawn through the heat shimmer
//   BM_GlassBallLayerFrame  3 passes: the picture into the capture, the ball's square (0.77 of the
//                           target at the default size), and the background around it; the ball's
//                           highlight and reflection are laid on in its own pass, the circular
//                           mask only over the square's corners
//   BM_MatrixCodeLayerFrame 2 passes: the picture and the batch of 7676 glyph quads
//
// The reference pass reads one texel per pixel. The flame and the ball read more, and a software
// rasteriser's cost follows the texels read: per pixel of the target the flame reads 1 + 0.65 x 4
// (three noise copies and the flame) + 2 (bump map and scene) = 5.6 texels, the ball 1 + 0.23 +
// 0.77 x (0.78 x 3 + 0.24 x 2) = 3.4 (over the ball's disc the refraction map, the scene and the
// composed highlight and reflection; over the frame outside its circle the mask and the
// background again).
//
// Each of the first two is also measured against raw OpenGL doing the same drawing work
// (ratio_same_work; the passes below): the picture into the capture; for the flame, the flame quad
// reading three noise copies and the flame at the perturbed coordinate, blended, then the shimmer
// reading the bump map and the scene moved by it; for the ball, the background around the square,
// the disc (0.60 of the target) reading the refraction map, the scene moved by it and the composed
// overlay, and the frame (0.18) reading the mask and the background, blended.
//
// BM_MatrixCodeStep is the code's simulation step with the write of its 7676 glyph quads (cells
// of 16 over a 1600 x 1200 picture) on the null device, whose vertex buffers are CPU memory: the
// update's own cost, which should stay under 1 ms.

#include <benchmark/benchmark.h>

#include "document/resource_resolver.h"
#include "frame_measure.h"
#include "layers/flame/flame_layer.h"
#include "layers/glass_ball/glass_ball_layer.h"
#include "layers/matrix_code/matrix_code_layer.h"
#include "render/frame_context.h"
#include "scene/scene_document.h"

namespace {

std::shared_ptr<MatrixCodeLayer> GreenCode() {
    auto layer = std::make_shared<MatrixCodeLayer>();
    layer->codeColour.StoredValue() = 0x40FF40;
    layer->highlightColour.StoredValue() = 0xE0FFE0;
    return layer;
}

constexpr bench::ReferencePass kFlameWork[] = {
    {},
    {.coverage = 0.65f, .reads = 4, .dependent = true, .blended = true},
    {.reads = 2, .dependent = true},
};

constexpr bench::ReferencePass kGlassBallWork[] = {
    {},
    {.coverage = 0.23f},
    {.coverage = 0.60f, .reads = 3, .dependent = true},
    {.coverage = 0.18f, .reads = 2, .blended = true},
};

void BM_FlameLayerFrame(benchmark::State& state) {
    bench::MeasureFrames(state, bench::LayerSlideDocument(std::make_shared<FlameLayer>()), 3, kFlameWork);
}
BENCHMARK(BM_FlameLayerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GlassBallLayerFrame(benchmark::State& state) {
    bench::MeasureFrames(state, bench::LayerSlideDocument(std::make_shared<GlassBallLayer>()), 3, kGlassBallWork);
}
BENCHMARK(BM_GlassBallLayerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatrixCodeLayerFrame(benchmark::State& state) {
    bench::MeasureFrames(state, bench::LayerSlideDocument(GreenCode()), 2);
}
BENCHMARK(BM_MatrixCodeLayerFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MatrixCodeStep(benchmark::State& state) {
    std::string error;
    auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null,
                                              {bench::kFrameWidth, bench::kFrameHeight, nullptr}, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    SceneDocument document = LoadSceneDocument(bench::LayerSlideDocument(GreenCode()));
    ResourceResolver resources(*document.resources, device.get());
    FrameContext context;
    context.device = device.get();
    context.resources = &resources;
    Slide& slide = *document.slideShow->slides.front();
    slide.Prepare(context);
    slide.Activate(context);
    auto& layer = dynamic_cast<MatrixCodeLayer&>(*slide.layer);
    if (layer.Capacity() != 7676) {
        state.SkipWithError("the glyph strip did not load: no grid");
        return;
    }
    for (int warm = 0; warm < 300; ++warm) layer.Update(context);  // the grid fills up
    for (auto _ : state) {
        layer.Update(context);
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = static_cast<double>(layer.Grid()->GlyphsVisited());
}
BENCHMARK(BM_MatrixCodeStep)->Unit(benchmark::kMicrosecond);

}  // namespace
