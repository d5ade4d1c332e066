// Reading a 2 MB document, mostly embedded picture bytes, against copying the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "scene/scene_document.h"

namespace {

// Pictures of about 2 MB in all, as a document with one large photograph and a few small
// library pictures holds them.
std::vector<std::uint8_t> TwoMegabyteDocument() {
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    auto resources = std::make_shared<ResourceRecord>();
    auto picture = [](std::size_t size, std::uint8_t seed) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
        return MakeByteBlock(bytes);
    };
    ResourceFile photo;
    photo.path = u"C:\\pictures\\a photograph of a lake at dusk.jpg";
    photo.content = picture(1900 * 1024, 1);
    resources->AddPicture({photo.path, 1233449588}, {photo});
    for (std::int32_t number : {17, 30, 5}) {
        ResourceFile library;
        library.resourceId = number;
        library.library = u"common_res.dll";
        library.content = picture(48 * 1024, static_cast<std::uint8_t>(number));
        resources->AddPicture({library.library, number}, {library});
    }
    document.resources = resources;
    return SaveSceneDocument(document);
}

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
