// Reading a 2 MB document, mostly embedded picture bytes, against copying the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "scene/scene_document.h"
#include "two_megabyte_document.h"

namespace {

void BM_LoadSceneDocument(benchmark::State& state) {
    const auto bytes = TwoMegabyteDocument();
    for (auto _ : state) {
        auto document = LoadSceneDocument(bytes);
        benchmark::DoNotOptimize(document.resources.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadSceneDocument)->Unit(benchmark::kMicrosecond);

// The floor: one copy of the same bytes into a fresh allocation, as reading must at least do.
void BM_CopyDocumentBytes(benchmark::State& state) {
    const auto bytes = TwoMegabyteDocument();
    for (auto _ : state) {
        auto* copy = static_cast<std::uint8_t*>(::operator new(bytes.size()));
        std::memcpy(copy, bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy);
        benchmark::ClobberMemory();
        ::operator delete(copy);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CopyDocumentBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
