// `export` and `build` of a 2 MB document against reading it from its file: each should take at
// most 1.5 times as long as reading. Both also write 2 MB through the safe writer (a temporary
// file renamed into place), which reading never does: that write alone is measured as the floor.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "host/build_command.h"
#include "host/document_source.h"
#include "host/export_command.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"
#include "two_megabyte_document.h"

namespace {

// A fresh temporary directory holding the document and its export, removed afterwards.
struct Workspace {
    std::string directory = MakeDirectory();
    std::string document = directory + "/two-megabytes.scene";
    std::string folder = directory + "/exported";

    static std::string MakeDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumoraplay-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
        return pattern;
    }
    ~Workspace() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    Workspace() {
        std::string error;
        if (!platform::WriteWholeFile(document, TwoMegabyteDocument(), error)) throw std::runtime_error(error);
        std::ostringstream err;
        if (RunExport({document, folder}, err) != 0) throw std::runtime_error(err.str());
    }
};

void BM_ReadDocumentFile(benchmark::State& state) {
    Workspace work;
    for (auto _ : state) {
        auto document = LoadSceneDocument(ReadDocumentBytes(work.document));
        benchmark::DoNotOptimize(document.resources.get());
    }
}
BENCHMARK(BM_ReadDocumentFile)->Unit(benchmark::kMicrosecond);

// The floor of export and build: writing the document's bytes once through the safe writer.
void BM_WriteDocumentFile(benchmark::State& state) {
    Workspace work;
    const auto bytes = TwoMegabyteDocument();
    const std::string output = work.directory + "/copy.scene";
    std::string error;
    for (auto _ : state) {
        if (!platform::WriteWholeFile(output, bytes, error)) state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_WriteDocumentFile)->Unit(benchmark::kMicrosecond);

void BM_ExportDocument(benchmark::State& state) {
    Workspace work;
    std::ostringstream err;
    for (auto _ : state) {
        if (RunExport({work.document, work.folder}, err) != 0) state.SkipWithError("export failed");
    }
}
BENCHMARK(BM_ExportDocument)->Unit(benchmark::kMicrosecond);

void BM_BuildDocument(benchmark::State& state) {
    Workspace work;
    std::ostringstream err;
    const std::string output = work.directory + "/built.scene";
    for (auto _ : state) {
        if (RunBuild({work.folder + "/scene.json", output}, err) != 0) state.SkipWithError("build failed");
    }
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMicrosecond);

}  // namespace
