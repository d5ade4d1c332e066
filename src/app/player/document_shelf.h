#pragma once
// The documents the players of one display show, each read once however many players show it: by
// path, the file's bytes, which every player's own copy of the document is read from (its embedded
// files sharing them), and the pictures, masks and meshes a player made from them, which the
// players whose devices share resources with its device use too (resolved_resources.h). Each
// player keeps its own slide show and timing. An entry lives while a player holds it, so that a
// document no player shows any more gives its memory back; a file changed on disk since it was
// read is read afresh.
//
// The shelf and the objects are the frame thread's; a document may be read on a worker
// (ReadShelvedDocument) and put on the shelf once it is back (Keep).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "document/byte_block.h"
#include "document/resolved_resources.h"

// When a file was last changed, and its size: a file whose stamp differs is not the one read.
struct FileStamp {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    bool operator==(const FileStamp&) const = default;
};

struct ShelvedDocument {
    std::optional<std::string> path;  // none: the document the executable carries
    std::optional<FileStamp> stamp;   // taken before the bytes were read; none for the executable's own
    ByteBlock bytes;                  // the document's
    std::weak_ptr<ResolvedResources> objects;  // made from them by the last player that loaded them
};

// The document at `path` (the executable's own for none), read now: safe on any thread. Raises
// UnreadableDocument (document_source.h) when there is none to read.
std::shared_ptr<ShelvedDocument> ReadShelvedDocument(const std::optional<std::string>& path);

class DocumentShelf {
public:
    // The entry of `path` whose file is unchanged since it was read; null when there is none.
    std::shared_ptr<ShelvedDocument> Find(const std::optional<std::string>& path);
    // That entry, or the document read now and shelved. Raises UnreadableDocument.
    std::shared_ptr<ShelvedDocument> Take(const std::optional<std::string>& path);
    // Shelves `read`, unless an entry of the same file is there already: that one is returned then,
    // and `read` serves only whoever holds it.
    std::shared_ptr<ShelvedDocument> Keep(std::shared_ptr<ShelvedDocument> read);

private:
    std::map<std::optional<std::string>, std::weak_ptr<ShelvedDocument>> entries_;
};
