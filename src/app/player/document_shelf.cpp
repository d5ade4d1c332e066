/*
 * Keeps documents reachable by path through weak entries, so the map itself never keeps one alive.
 * Take asks Find first and otherwise reads the document and hands it to Keep, which asks Find
 * again. Whether an entry still serves is decided by comparing its stamp with the file's present
 * one.
 */
#include "app/player/document_shelf.h"

#include <system_error>

#include "app/player/document_source.h"

namespace {

// None also when either query fails. An entry with a path but no stamp never counts as unchanged,
// so such a file is read again on each Take.
std::optional<FileStamp> StampOf(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    std::error_code failed;
    FileStamp stamp;
    stamp.modified = std::filesystem::last_write_time(*path, failed);
    if (!failed) stamp.size = std::filesystem::file_size(*path, failed);
    if (failed) return std::nullopt;
    return stamp;
}

// The executable's own document never changes; a file is what was read while its stamp stays.
bool Unchanged(const ShelvedDocument& document) {
    if (!document.path) return true;
    return document.stamp && StampOf(document.path) == document.stamp;
}

}  // namespace

std::shared_ptr<ShelvedDocument> ReadShelvedDocument(const std::optional<std::string>& path) {
    auto document = std::make_shared<ShelvedDocument>();
    document->path = path;
    // Stamped before reading: if the file changes between the two steps, the entry holds the older
    // stamp and the next Find turns it down.
    document->stamp = StampOf(path);
    document->bytes = ByteBlock(ReadDocumentBytes(path));
    return document;
}

std::shared_ptr<ShelvedDocument> DocumentShelf::Find(const std::optional<std::string>& path) {
    std::erase_if(entries_, [](const auto& entry) { return entry.second.expired(); });
    const auto found = entries_.find(path);
    if (found == entries_.end()) return nullptr;
    std::shared_ptr<ShelvedDocument> document = found->second.lock();
    return Unchanged(*document) ? document : nullptr;
}

std::shared_ptr<ShelvedDocument> DocumentShelf::Take(const std::optional<std::string>& path) {
    if (std::shared_ptr<ShelvedDocument> shelved = Find(path)) return shelved;
    return Keep(ReadShelvedDocument(path));
}

std::shared_ptr<ShelvedDocument> DocumentShelf::Keep(std::shared_ptr<ShelvedDocument> read) {
    std::shared_ptr<ShelvedDocument> shelved = Find(read->path);
    if (shelved && shelved->stamp == read->stamp) return shelved;
    // Replaces an outdated entry; whoever holds the old document keeps it.
    entries_[read->path] = read;
    return read;
}
