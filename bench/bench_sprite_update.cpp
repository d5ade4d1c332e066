// The per-frame update of a sprite array: 10,000 rain sprites moved by the rain rules (flow,
// wrap, ping-pong phase with respawns) and written into the vertex buffer under one lock. The
// device is the null device, whose vertex buffer is CPU memory: the figure is the update's own
// cost, without an upload to a GPU. Reported per sprite.

#include <benchmark/benchmark.h>

#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sprite_array.h"
#include "render/frame_context.h"

namespace {

void BM_RainSpriteUpdate(benchmark::State& state) {
    std::string error;
    auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {64, 64, nullptr}, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    FrameContext context;
    context.device = device.get();
    context.placement.pictureWidth = 1600;
    context.placement.pictureHeight = 1200;

    const auto sprites = static_cast<std::uint32_t>(state.range(0));
    RainGenerator rain;
    rain.count.StoredValue() = sprites;
    rain.transparency.SetValue(68);
    rain.phaseSpeed = 10.0f;  // about one sprite in twelve respawns each frame
    SpriteArray array(rain.CloneAs<SpriteGenerator>(), context);
    for (auto _ : state) {
        context.time += 1.0f / 60.0f;
        array.Update(context);
        benchmark::ClobberMemory();
    }
    state.counters["per_sprite"] = benchmark::Counter(static_cast<double>(sprites),
                                                      benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * sprites);
}
BENCHMARK(BM_RainSpriteUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
