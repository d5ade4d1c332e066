#include "app/desktop/daemon/document_load.h"

#include <chrono>
#include <exception>

#include "app/player/document_source.h"
#include "document/resource_resolver.h"

namespace {

LoadedDocument Load(const std::string& path) {
    LoadedDocument loaded;
    loaded.path = path;
    try {
        const std::vector<std::uint8_t> bytes = ReadDocumentBytes(path);
        loaded.document = LoadSceneDocument(bytes);
        loaded.pictures = DecodeRecordPictures(*loaded.document->resources);
    } catch (const std::exception& failure) {
        loaded.error = failure.what();
    }
    return loaded;
}

}  // namespace

DocumentLoad::DocumentLoad(std::string path)
    : path_(std::move(path)), result_(std::async(std::launch::async, Load, path_)) {}

bool DocumentLoad::Ready() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

LoadedDocument DocumentLoad::Take() { return result_.get(); }
