#include "app/desktop/daemon/document_load.h"

#include <chrono>
#include <exception>

#include "document/resource_resolver.h"

namespace {

using Reading = DocumentLoad::Reading;

// Reads (or takes `shelved`), parses and decodes; tells the loads that follow what it read.
LoadedDocument Lead(const std::string& path, std::shared_ptr<ShelvedDocument> shelved, bool decode, std::promise<Reading> told) {
    LoadedDocument loaded;
    loaded.path = path;
    Reading reading;
    try {
        reading.shelved = shelved ? std::move(shelved) : ReadShelvedDocument(path);
        loaded.document = LoadSceneDocument(reading.shelved->bytes);
        if (decode) reading.pictures = std::make_shared<DecodedPictures>(DecodeRecordPictures(*loaded.document->resources));
    } catch (const std::exception& failure) {
        loaded.error = failure.what();
        reading.error = loaded.error;
    }
    loaded.shelved = reading.shelved;
    told.set_value(std::move(reading));
    return loaded;
}

// Parses its own copy of what the first load read.
LoadedDocument Follow(const std::string& path, const std::shared_future<Reading>& reading) {
    LoadedDocument loaded;
    loaded.path = path;
    try {
        const Reading& read = reading.get();
        loaded.shelved = read.shelved;
        if (!read.shelved) {
            loaded.error = read.error;
            return loaded;
        }
        loaded.document = LoadSceneDocument(read.shelved->bytes);
    } catch (const std::exception& failure) {
        loaded.error = failure.what();
    }
    return loaded;
}

}  // namespace

// Whether the pictures need decoding is asked here, on the frame thread, which alone touches the
// objects made from them.
DocumentLoad::DocumentLoad(std::string path, std::shared_ptr<ShelvedDocument> shelved) : path_(std::move(path)) {
    const bool decode = !shelved || shelved->objects.expired();
    std::promise<Reading> told;
    reading_ = told.get_future().share();
    result_ = std::async(std::launch::async, Lead, path_, std::move(shelved), decode, std::move(told));
}

DocumentLoad::DocumentLoad(std::string path, std::shared_future<Reading> reading)
    : path_(std::move(path)), reading_(std::move(reading)) {
    result_ = std::async(std::launch::async, Follow, path_, reading_);
}

std::unique_ptr<DocumentLoad> DocumentLoad::Following(const DocumentLoad& other) {
    return std::unique_ptr<DocumentLoad>(new DocumentLoad(other.path_, other.reading_));
}

bool DocumentLoad::Ready() const {
    return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

LoadedDocument DocumentLoad::Take() {
    LoadedDocument loaded = result_.get();
    // The reading is over once the result is there; its pictures are the frame thread's now.
    if (const Reading& read = reading_.get(); read.pictures) {
        loaded.pictures = std::move(*read.pictures);
        read.pictures->clear();
    }
    return loaded;
}
