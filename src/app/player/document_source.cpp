#include "app/player/document_source.h"

#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace {

// The document a resource block carries; nothing when it carries none.
std::optional<std::vector<std::uint8_t>> CarriedDocument(const platform::ResourcePack& pack) {
    const auto carried = pack.Find(platform::kTypeDds, platform::kSceneDocumentResource);
    if (!carried) return std::nullopt;
    return std::vector<std::uint8_t>(carried->begin(), carried->end());
}

std::vector<std::uint8_t> ReadDocumentFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!platform::ReadWholeFile(path, bytes, error)) throw UnreadableDocument(error);
    const std::optional<platform::ResourcePack> block = platform::AppendedResourcesOf(bytes, path, error);
    if (!error.empty()) throw UnreadableDocument(error);
    if (!block) return bytes;
    if (auto carried = CarriedDocument(*block)) return std::move(*carried);
    throw UnreadableDocument(platform::ShownText(path) + " is a player that carries no scene document");
}

}  // namespace

std::vector<std::uint8_t> ReadDocumentBytes(const std::optional<std::string>& path) {
    if (path) return ReadDocumentFile(*path);
    const auto& own = platform::OwnExecutableResources();
    if (!own.error.empty()) throw UnreadableDocument(own.error);
    if (auto carried = own.pack ? CarriedDocument(*own.pack) : std::nullopt) return std::move(*carried);
    throw UnreadableDocument("this player carries no scene document; name one on the command line");
}

std::string DocumentName(const std::optional<std::string>& path) {
    return path ? platform::ShownText(*path) : std::string("the document this player carries");
}

platform::WindowSize CarriedWindowSize() {
    return platform::WindowSizeFromStrings(platform::OwnExecutableResources().pack.get());
}
