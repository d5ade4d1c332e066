// What drawing at half the window's size saves: the demo document in two headless 1920 x 1080
// windows, one drawing at render scale 1 and one at 0.5, a frame of each in turn so that both see
// the same machine load. A frame is what the player does for one: move, draw and present (at 0.5
// the present also scales the back buffer up to the window with a linear filter), then glFinish.
//
//   full_ms, half_ms    a frame at scale 1 and at 0.5
//   ratio               half_ms / full_ms; the target is at most 0.35
//   full_present_ms,    the present alone (the same frame presented once more, outside the
//   half_present_ms     frame's time): a copy to the window at 1, the upscale at 0.5
//   draw_ratio          the ratio without the presents: what the smaller back buffer saves in
//                       the scene's own drawing

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "app/player/player.h"
#include "frame_measure.h"

namespace {

constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;

struct Costs {
    double frameSeconds = 0.0;
    double presentSeconds = 0.0;
};

// One whole frame of `player`, in its own context, then its present again on its own.
void MeasureFrame(Player& player, Costs& costs) {
    player.Framework().GetWindow()->MakeCurrent();
    const bench::Clock::time_point start = bench::Clock::now();
    player.RenderFrame();
    glFinish();
    const bench::Clock::time_point drawn = bench::Clock::now();
    player.Framework().Device()->Present();
    glFinish();
    costs.frameSeconds += bench::Seconds(start, drawn);
    costs.presentSeconds += bench::Seconds(drawn, bench::Clock::now());
}

void BM_DemoFrameAtHalfRenderScale(benchmark::State& state) {
    const auto bytes = bench::DemoDocument(state);
    if (!bytes) return;
    const std::unique_ptr<Player> full = bench::StartPlayer(state, *bytes, kWidth, kHeight, 1.0);
    if (!full) return;
    const std::unique_ptr<Player> half = bench::StartPlayer(state, *bytes, kWidth, kHeight, 0.5);
    if (!half) return;
    Costs fullCosts;
    Costs halfCosts;
    MeasureFrame(*full, fullCosts);  // programs compile outside the measurement
    MeasureFrame(*half, halfCosts);
    fullCosts = {};
    halfCosts = {};

    for (auto _ : state) {
        const double before = fullCosts.frameSeconds + halfCosts.frameSeconds;
        MeasureFrame(*full, fullCosts);
        MeasureFrame(*half, halfCosts);
        state.SetIterationTime(fullCosts.frameSeconds + halfCosts.frameSeconds - before);
    }
    const double toMilliseconds = 1000.0 / static_cast<double>(state.iterations());
    state.counters["full_ms"] = fullCosts.frameSeconds * toMilliseconds;
    state.counters["half_ms"] = halfCosts.frameSeconds * toMilliseconds;
    state.counters["ratio"] = halfCosts.frameSeconds / fullCosts.frameSeconds;
    state.counters["full_present_ms"] = fullCosts.presentSeconds * toMilliseconds;
    state.counters["half_present_ms"] = halfCosts.presentSeconds * toMilliseconds;
    state.counters["draw_ratio"] = (halfCosts.frameSeconds - halfCosts.presentSeconds) /
                                   (fullCosts.frameSeconds - fullCosts.presentSeconds);
}
BENCHMARK(BM_DemoFrameAtHalfRenderScale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
