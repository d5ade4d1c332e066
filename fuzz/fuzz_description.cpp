// Feeds arbitrary bytes to `build` as the text of a scene description. Building reports what is
// wrong with a description and raises nothing: any exception, a crash or a sanitizer report is a
// finding. The files a description names never come from the disk: every name gives a small file
// held in memory (the bytes of the name itself), except names that start with "missing", which
// cannot be read, so that both paths are taken. Every description that builds must give a
// document whose export builds to the same bytes again. The problems it reports show the
// description's text escaped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_error.h"
#include "app/commands/build_command.h"
#include "app/commands/export_command.h"
#include "shown_safely.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_description: %s\n%s\n", what, detail.c_str());
    std::abort();
}

ByteBlock FuzzFile(const std::string& reference, std::string& error) {
    if (reference.empty() || reference.starts_with("missing")) {
        error = "no such file";
        return nullptr;
    }
    return MakeByteBlock(std::span(reinterpret_cast<const std::uint8_t*>(reference.data()), reference.size()));
}

std::optional<ByteChain> Build(std::span<const std::uint8_t> text, const DescriptionSource::FileLoader& loadFile,
                               std::ostream& problems) {
    try {
        return BuildDocumentFromText(text, loadFile, "scene.json", problems);
    } catch (const std::exception& failure) {
        Fault("building raised an exception", failure.what());
    }
}

// Exports the built document and builds its description again, with the exported files.
std::vector<std::uint8_t> ExportAndBuild(const std::vector<std::uint8_t>& built) {
    ExportedScene scene;
    try {
        scene = ExportScene(MakeByteBlock(built));
    } catch (const DocumentError& error) {
        Fault("a built document does not read", error.what());
    }
    std::map<std::string, ByteBlock> files;
    for (const auto& file : scene.files) files[file.name] = file.bytes;
    const auto exportedFile = [&files](const std::string& reference, std::string& error) {
        const auto found = files.find(reference);
        if (found != files.end()) return found->second;
        error = "the export wrote no such file";
        return ByteBlock();
    };
    const auto text = std::span(reinterpret_cast<const std::uint8_t*>(scene.description.data()), scene.description.size());
    std::ostringstream problems;
    const auto again = Build(text, exportedFile, problems);
    if (!again) Fault("the export of a built document does not build", problems.str() + scene.description);
    return again->Joined();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ostringstream problems;
    const auto built = Build(std::span(data, size), FuzzFile, problems);
    if (!ShownSafely(problems.str())) Fault("a raw text in the problems reported", problems.str());
    if (!built) return 0;
    const std::vector<std::uint8_t> bytes = built->Joined();
    if (ExportAndBuild(bytes) != bytes) {
        Fault("export then build changed the bytes of a built document",
              std::string(reinterpret_cast<const char*>(data), size));
    }
    return 0;
}
