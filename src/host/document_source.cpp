#include "host/document_source.h"

#include "document/document_error.h"
#include "platform/files/file_io.h"

std::vector<std::uint8_t> ReadDocumentBytes(const std::optional<std::string>& path) {
    std::vector<std::uint8_t> bytes;
    if (path) {
        std::string error;
        if (!platform::ReadWholeFile(*path, bytes, error)) throw DocumentError(DocumentErrorKind::NoDocument, 0, error);
        return bytes;
    }
    const auto& own = platform::OwnExecutableResources();
    if (!own.error.empty()) throw DocumentError(DocumentErrorKind::NoDocument, 0, own.error);
    const auto carried = own.pack ? own.pack->Find(platform::kTypeDds, platform::kSceneDocumentResource) : std::nullopt;
    if (!carried) {
        throw DocumentError(DocumentErrorKind::NoDocument, 0,
                            "this player carries no scene document; name one on the command line");
    }
    bytes.assign(carried->begin(), carried->end());
    return bytes;
}

platform::WindowSize CarriedWindowSize() {
    return platform::WindowSizeFromStrings(platform::OwnExecutableResources().pack.get());
}
