#include "app/desktop/daemon/document_load.h"

#include <chrono>
#include <exception>

#include "document/resource_resolver.h"

namespace {

LoadedDocument Load(const std::string& path, std::shared_ptr<ShelvedDocument> shelved, bool decode) {
    LoadedDocument loaded;
    loaded.path = path;
    try {
        loaded.shelved = shelved ? std::move(shelved) : ReadShelvedDocument(path);
        loaded.document = LoadSceneDocument(loaded.shelved->bytes);
        if (decode) loaded.pictures = DecodeRecordPictures(*loaded.document->resources);
    } catch (const std::exception& failure) {
        loaded.error = failure.what();
    }
    return loaded;
}

}  // namespace

// Whether the pictures need decoding is asked here, on the frame thread, which alone touches the
// objects made from them.
DocumentLoad::DocumentLoad(std::string path, std::shared_ptr<ShelvedDocument> shelved)
    : path_(std::move(path)) {
    const bool decode = !shelved || shelved->objects.expired();
    result_ = std::async(std::launch::async, Load, path_, std::move(shelved), decode);
}

bool DocumentLoad::Ready() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

LoadedDocument DocumentLoad::Take() { return result_.get(); }
