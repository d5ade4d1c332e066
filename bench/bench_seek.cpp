// What `render --at` pays for the frames before its first one: each is moved to its time (the
// slide show updated) but not drawn. Frames are skipped and drawn in alternating runs of 30 in
// one player at 1600 x 1200, so both see the same machine load; the benchmark's time is a run of
// both, repeated a fixed number of times because the drawn frames dominate it.
//
// Counters: skip_ms and draw_ms per frame (a drawn frame is moved, drawn and finished), and
// ratio = skip / draw, which must stay under 1/20 (0.05): reaching --at 60 then costs under a
// twentieth of drawing the 1800 frames before it.
//
//   BM_SeekFrame/sample  the sample-like scene: one slide with rain, lightning and effects
//   BM_SeekFrame/demo    the demo document the player carries: every slide kind we play

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "frame_measure.h"
#include "app/player/player.h"

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kFramesPerRun = 30;

void MeasureSeek(benchmark::State& state, const std::vector<std::uint8_t>& documentBytes) {
    const std::unique_ptr<Player> started = bench::StartPlayer(state, documentBytes);
    if (!started) return;
    Player& player = *started;
    player.RenderFrame();  // programs compile outside the measurement
    glFinish();

    double skipSeconds = 0.0;
    double drawSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFramesPerRun; ++frame) player.MoveFrame();
        const Clock::time_point skipped = Clock::now();
        for (int frame = 0; frame < kFramesPerRun; ++frame) {
            player.RenderFrame();
            glFinish();
        }
        const Clock::time_point drawn = Clock::now();
        skipSeconds += Seconds(start, skipped);
        drawSeconds += Seconds(skipped, drawn);
    }
    const double frames = static_cast<double>(state.iterations()) * kFramesPerRun;
    state.counters["skip_ms"] = skipSeconds * 1000.0 / frames;
    state.counters["draw_ms"] = drawSeconds * 1000.0 / frames;
    state.counters["ratio"] = skipSeconds / drawSeconds;
}

void BM_SeekFrameSample(benchmark::State& state) {
    if (const auto bytes = bench::SampleDocument(state)) MeasureSeek(state, *bytes);
}
BENCHMARK(BM_SeekFrameSample)->Name("BM_SeekFrame/sample")->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SeekFrameDemo(benchmark::State& state) {
    if (const auto bytes = bench::DemoDocument(state)) MeasureSeek(state, *bytes);
}
BENCHMARK(BM_SeekFrameDemo)->Name("BM_SeekFrame/demo")->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
