// The per-frame update of a sprite array, for every sprite generator family: 10,000 sprites moved
// by their generator's rules (with respawns where the family has them) and written into the
// vertex buffer under one lock. The device is the null device, whose vertex buffer is CPU memory:
// the figure is the update's own cost, without an upload to a GPU. Reported per sprite.

#include <benchmark/benchmark.h>

#include "generators/sprites/bird_generator.h"
#include "generators/sprites/flower_generator.h"
#include "generators/sprites/fog_generator.h"
#include "generators/sprites/ghost_generator.h"
#include "generators/sprites/god_ray_generator.h"
#include "generators/sprites/grass_generator.h"
#include "generators/sprites/rain_generator.h"
#include "generators/sprites/sparkle_generator.h"
#include "generators/sprites/sprite_array.h"
#include "render/frame_context.h"

namespace {

// Settings that keep each family busy: phases that fade often enough to respawn sprites.
void Configure(RainGenerator& rain) {
    rain.transparency.SetValue(68);
    rain.phaseSpeed = 10.0f;  // about one sprite in twelve respawns each frame
}
void Configure(SparkleGenerator& sparkles) { sparkles.phaseSpeed = 2.0f; }
void Configure(FogGenerator& fog) { fog.phaseSpeed = 0.5f; }
void Configure(GodRayGenerator& rays) { rays.phaseSpeed = 2.0f; }
void Configure(SpriteGenerator&) {}

template <class G>
void BM_SpriteUpdate(benchmark::State& state) {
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
    G generator;
    generator.count.StoredValue() = sprites;
    Configure(generator);
    SpriteArray array(generator.template CloneAs<SpriteGenerator>(), context);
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

BENCHMARK_TEMPLATE(BM_SpriteUpdate, RainGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, FishGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, BirdGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, GhostGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, SparkleGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, FogGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, GodRayGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, GrassGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, StaticObjectGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_SpriteUpdate, FlowerGenerator)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
