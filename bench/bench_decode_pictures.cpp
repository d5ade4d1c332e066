// Decoding the demo document's seven JPEG photographs, stb_image against libjpeg-turbo:
//   BM_DecodeDemoPhotographs/stb       stb_image into memory, as pictures were decoded before
//   BM_DecodeDemoPhotographs/memory    libjpeg-turbo into memory (DecodeImage)
//   BM_DecodeDemoPhotographs/texture   libjpeg-turbo straight into null-device textures, as
//                                      documents load their pictures
// BM_LoadDocumentForPlaying (bench_scene_description.cpp) measures the whole load around them.

#include <benchmark/benchmark.h>

#include "platform/gfx/device.h"
#include "platform/image/image_decoder.h"
#include "platform/image/image_sniffer.h"
#include "platform/image/stb_decoder.h"
#include "platform/image/texture_loader.h"
#include "app/player/document_source.h"
#include "scene/scene_document.h"

namespace {

using namespace platform::image;

// Times three ways of decoding the same in-memory JPEG files. Each registered benchmark binds one
// of these values, creates a device and collects the photographs once before timing starts, then
// passes each file to Decode in every iteration. A single error string serves both device creation
// and decoding, and the first failure ends the run as skipped.
enum Decoder { kStb, kMemory, kTexture };

// The bytes are copied out, so the result does not depend on the document, which is destroyed on
// return.
std::vector<std::vector<std::uint8_t>> DemoPhotographs() {
    const auto document = LoadSceneDocument(ReadDocumentBytes(LUMORAPLAY_DEMO_DOCUMENT));
    std::vector<std::vector<std::uint8_t>> photographs;
    for (const auto& entry : document.resources->Pictures()) {
        for (const ResourceFile& file : document.resources->StoredFiles(entry.key)) {
            std::vector<std::uint8_t> bytes(file.Bytes().begin(), file.Bytes().end());
            // The container is judged from the bytes themselves; pictures in other formats are
            // left out.
            if (SniffImageContainer(bytes) == ImageContainer::Jpeg) photographs.push_back(std::move(bytes));
        }
    }
    return photographs;
}

// Output lives only for the call, so releasing the image or texture is timed along with decoding.
bool Decode(Decoder decoder, platform::gfx::GfxDevice& device, std::span<const std::uint8_t> bytes, std::string& error) {
    DecodedImage image;
    switch (decoder) {
        case kStb: return DecodeWithStb(bytes, "JPEG", image, error);
        case kMemory: return DecodeImage(bytes, image, error);
        case kTexture: return CreateTextureFromMemory(device, bytes, error).has_value();
    }
    return false;
}

void BM_DecodeDemoPhotographs(benchmark::State& state, Decoder decoder) {
    std::string error;
    // Created for each decoder, though only kTexture uses it.
    const auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {1600, 1200, nullptr}, error);
    if (!device) return state.SkipWithError(error.c_str());
    const auto photographs = DemoPhotographs();
    for (auto _ : state) {
        for (const auto& bytes : photographs) {
            // SkipWithError does not leave the function, hence the return.
            if (!Decode(decoder, *device, bytes, error)) return state.SkipWithError(error.c_str());
        }
    }
    // Time covers the whole set: with seven photographs, 70 ms per iteration means 10 ms each.
    state.counters["photographs"] = static_cast<double>(photographs.size());
}
BENCHMARK_CAPTURE(BM_DecodeDemoPhotographs, stb, kStb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeDemoPhotographs, memory, kMemory)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeDemoPhotographs, texture, kTexture)->Unit(benchmark::kMillisecond);

}  // namespace
