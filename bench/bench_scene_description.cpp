// `export` and `build` of the demo document (about 2 MB: seven JPEG photographs and two DDS masks,
// with the records of its slides) against two ways of loading the same document:
//   - reading it: the file read and parsed into records, its embedded files copied out, as every
//     command that takes a document starts; the least that opening a document can cost;
//   - loading it for playing: reading it, then decoding every picture and mask of its resource
//     record into a texture, which the player does before its first frame. It runs the player's
//     resolver on the null device, which keeps each texture in memory where the player's device
//     uploads it to OpenGL, so the player's own loading takes somewhat longer than this.
// Both commands also write what they make, which loading never does. Their floor is writing the
// same bytes once through the safe writer (a temporary file renamed into place): the document for
// `build`, the folder's files for `export`.
// Each writing measure runs in two settings (the argument over_earlier): 0 writes to a place that
// does not exist yet (removed again between iterations, untimed), 1 writes over the output of the
// iteration before. Replacing a file makes ext4 start writing the new file's data to the disk at
// once (its guard against empty files after a crash), which costs more than the writing itself.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "document/resource_resolver.h"
#include "app/commands/build_command.h"
#include "app/player/document_source.h"
#include "app/commands/export_command.h"
#include "platform/files/file_io.h"
#include "platform/gfx/device.h"
#include "platform/resources/resource_library.h"
#include "scene/scene_document.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path, bytes, error)) throw std::runtime_error(error);
    return bytes;
}

// A fresh temporary directory holding the demo document and its export, removed afterwards.
struct Workspace {
    test_support::TemporaryDirectory temporary;
    std::string directory = temporary.Path().string();
    std::string document = temporary / "demo.scene";
    std::string folder = temporary / "exported";

    Workspace() {
        fs::copy_file(LUMORAPLAY_DEMO_DOCUMENT, document);
        std::ostringstream err;
        if (RunExport({document, folder}, err) != 0) throw std::runtime_error(err.str());
    }
};

// Runs `write` once per iteration, each time to `place` as the setting asks: new (the output of
// the iteration before is removed, untimed) or over the output of the iteration before.
template <class Write>
void WriteEachIteration(benchmark::State& state, const std::string& place, Write write) {
    const bool overEarlier = state.range(0) != 0;
    std::error_code ignored;
    if (overEarlier && !write()) return state.SkipWithError("the first write failed");
    for (auto _ : state) {
        if (!write()) return state.SkipWithError("writing failed");
        if (overEarlier) continue;
        state.PauseTiming();
        fs::remove_all(place, ignored);
        state.ResumeTiming();
    }
}

void BM_ReadDocument(benchmark::State& state) {
    for (auto _ : state) {
        auto document = LoadSceneDocument(ReadDocumentBytes(LUMORAPLAY_DEMO_DOCUMENT));
        benchmark::DoNotOptimize(document.resources.get());
    }
}
BENCHMARK(BM_ReadDocument)->Unit(benchmark::kMicrosecond);

// The textures a resolver made from the record's pictures and masks.
std::size_t DecodedTextures(const ResourceRecord& record, ResourceResolver& resources) {
    std::size_t count = 0;
    for (const auto& entry : record.Pictures()) {
        for (const auto& texture : resources.Pictures(entry.key).textures) count += texture != nullptr;
    }
    for (const auto& entry : record.GuidFiles()) count += resources.Mask(entry.guid) != nullptr;
    return count;
}

void BM_LoadDocumentForPlaying(benchmark::State& state) {
    std::string error;
    const auto device = platform::gfx::CreateDevice(platform::gfx::Backend::Null, {1600, 1200, nullptr}, error);
    if (!device) return state.SkipWithError(error.c_str());
    // The demo's pictures are all its own: no library is looked for.
    platform::SetResourceLibraryDirectories({});
    std::size_t textures = 0;
    for (auto _ : state) {
        auto document = LoadSceneDocument(ReadDocumentBytes(LUMORAPLAY_DEMO_DOCUMENT));
        ResourceResolver resources(*document.resources, device.get());
        state.PauseTiming();
        textures = DecodedTextures(*document.resources, resources);
        state.ResumeTiming();
    }
    // Every picture and mask of the demo decodes: a smaller count means loading was cut short.
    state.counters["textures"] = static_cast<double>(textures);
}
BENCHMARK(BM_LoadDocumentForPlaying)->Unit(benchmark::kMicrosecond);

// The floor of `build`: the document's bytes, held in memory, written once.
void BM_WriteDocumentFloor(benchmark::State& state) {
    const Workspace work;
    const auto bytes = ReadBytes(work.document);
    const std::string output = work.directory + "/copy.scene";
    std::string error;
    WriteEachIteration(state, output, [&] { return platform::WriteWholeFile(output, bytes, error); });
}
BENCHMARK(BM_WriteDocumentFloor)->Unit(benchmark::kMicrosecond)->ArgName("over_earlier")->Arg(0)->Arg(1);

// The floor of `export`: the files of its folder, held in memory, written once each into the folder.
void BM_WriteExportFloor(benchmark::State& state) {
    const Workspace work;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    for (const auto& entry : fs::directory_iterator(work.folder)) {
        files.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
    }
    const std::string output = work.directory + "/copy";
    std::string error;
    WriteEachIteration(state, output, [&] {
        fs::create_directories(output);
        for (const auto& [name, bytes] : files) {
            if (!platform::WriteWholeFile(output + "/" + name, bytes, error)) return false;
        }
        return true;
    });
}
BENCHMARK(BM_WriteExportFloor)->Unit(benchmark::kMicrosecond)->ArgName("over_earlier")->Arg(0)->Arg(1);

void BM_ExportDocument(benchmark::State& state) {
    const Workspace work;
    const std::string output = work.directory + "/again";
    std::ostringstream err;
    WriteEachIteration(state, output, [&] { return RunExport({work.document, output}, err) == 0; });
}
BENCHMARK(BM_ExportDocument)->Unit(benchmark::kMicrosecond)->ArgName("over_earlier")->Arg(0)->Arg(1);

void BM_BuildDocument(benchmark::State& state) {
    const Workspace work;
    const std::string output = work.directory + "/built.scene";
    std::ostringstream err;
    WriteEachIteration(state, output, [&] { return RunBuild({work.folder + "/scene.json", output}, err) == 0; });
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMicrosecond)->ArgName("over_earlier")->Arg(0)->Arg(1);

}  // namespace
