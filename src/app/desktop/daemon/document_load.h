#pragma once
// A scene document read, parsed and its pictures decoded on a worker thread while the frame
// thread draws on: what a playlist's next document goes through before the frame thread puts it
// on show (the device's objects are made there, on the thread whose context is current). A
// document on the shelf already (another output shows it) is only parsed from the shelf's bytes,
// and its pictures are decoded only when no player holds the objects made from them. Outputs
// that step to the same document at once read it once: the later loads follow the first, each
// parsing its own copy (its own slide show) from the bytes the first read, and the pictures the
// first decoded go to whichever of them is put on show first.

#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/player/document_shelf.h"
#include "document/texture_cache.h"
#include "scene/scene_document.h"

struct LoadedDocument {
    std::string path;
    std::optional<SceneDocument> document;  // none: it could not be read, and `error` says why
    DecodedPictures pictures;               // the document's embedded pictures, decoded
    std::shared_ptr<ShelvedDocument> shelved;  // what it was read from, for the shelf
    std::string error;
};

class DocumentLoad {
public:
    // Starts reading `path` at once, or parsing `shelved` (the shelf's entry of that path).
    explicit DocumentLoad(std::string path, std::shared_ptr<ShelvedDocument> shelved = nullptr);
    // Another load of `other`'s document, which parses what `other` reads without reading it again.
    static std::unique_ptr<DocumentLoad> Following(const DocumentLoad& other);

    const std::string& Path() const { return path_; }
    // True once the worker has finished; never waits.
    bool Ready() const;
    // The document (after Ready); waits for the worker when it is not. Once.
    LoadedDocument Take();

    // What the first load read, for those that follow it: the shelf's entry (none when it could not
    // be read, `error` saying why) and the pictures it decoded (none when it did not), which the
    // first to be taken takes.
    struct Reading {
        std::shared_ptr<ShelvedDocument> shelved;
        std::shared_ptr<DecodedPictures> pictures;
        std::string error;
    };

private:
    DocumentLoad(std::string path, std::shared_future<Reading> reading);

    std::string path_;
    std::shared_future<Reading> reading_;
    std::future<LoadedDocument> result_;
};
