// Feeds arbitrary bytes to the document reader. A DocumentError is the reader's one way of
// refusing bytes; any other exception, a crash or a sanitizer report is a finding. Every
// document that loads must also save, load again from its saved bytes and save to the same bytes.
// A refusal's message shows the document's text escaped.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "document/document_error.h"
#include "shown_safely.h"
#include "scene/scene_document.h"

namespace {

[[noreturn]] void RoundTripFault(const char* what) {
    std::fprintf(stderr, "fuzz_document: round-trip fault: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<SceneDocument> document;
    try {
        document.emplace(LoadSceneDocument(std::span<const std::uint8_t>(data, size)));
    } catch (const DocumentError& error) {
        if (!ShownSafely(error.what())) {
            std::fprintf(stderr, "fuzz_document: a raw text in the message: %s\n", error.what());
            std::abort();
        }
        return 0;
    }

    const std::vector<std::uint8_t> saved = SaveSceneDocument(*document);

    std::optional<SceneDocument> reloaded;
    try {
        reloaded.emplace(LoadSceneDocument(std::span<const std::uint8_t>(saved)));
    } catch (const DocumentError& error) {
        std::fprintf(stderr, "fuzz_document: the saved bytes do not load: %s\n", error.what());
        RoundTripFault("a saved document failed to load");
    }

    const std::vector<std::uint8_t> savedAgain = SaveSceneDocument(*reloaded);
    if (savedAgain != saved) {
        std::fprintf(stderr, "fuzz_document: %zu saved bytes became %zu on the second save\n",
                     saved.size(), savedAgain.size());
        RoundTripFault("saving a reloaded document changed its bytes");
    }
    return 0;
}
