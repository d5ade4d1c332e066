/*
 * Expands a playlist's items into document paths that can be opened, in play order, and collects a
 * reason for each item left out. Folders are listed, filtered by extension and sorted; their
 * documents then pass the same check as single files.
 */
#include "app/desktop/daemon/playlist_documents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsSceneName(const fs::path& path) {
    std::string extension = path.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".scene";
}

void AddDocument(const std::string& path, PlaylistDocuments& found) {
    if (auto reason = UnplayableReason(path)) {
        found.skipped.push_back({path, std::move(*reason)});
    } else {
        found.documents.push_back(path);
    }
}

void AddFolder(const std::string& folder, PlaylistDocuments& found) {
    std::error_code failure;
    std::vector<std::string> names;
    // The error_code overloads report failures without throwing; one ends the loop, and the folder
    // is then skipped whole, with the names gathered so far dropped.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (IsSceneName(it->path()) && !it->is_directory(failure)) names.push_back(it->path().filename().string());
    }
    if (failure) {
        found.skipped.push_back({folder, "cannot list the folder: " + failure.message()});
        return;
    }
    if (names.empty()) {
        found.skipped.push_back({folder, "no scene documents"});
        return;
    }
    // Directory order is unspecified. The sort compares bytes, so "B.scene" comes before
    // "a.scene".
    std::ranges::sort(names);
    for (const std::string& name : names) AddDocument((fs::path(folder) / name).string(), found);
}

}  // namespace

PlaylistDocuments FindPlaylistDocuments(const Playlist& playlist) {
    PlaylistDocuments found;
    for (const std::string& item : playlist.items) {
        std::error_code failure;
        // When this lookup fails, the item is treated as a document, and UnplayableReason supplies
        // the reason.
        if (fs::is_directory(item, failure)) {
            AddFolder(item, found);
        } else {
            AddDocument(item, found);
        }
    }
    return found;
}

std::optional<std::string> UnplayableReason(const std::string& path) {
    // Opening tests the read permission itself, and O_NONBLOCK keeps a FIFO without a writer from
    // blocking the call.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return std::strerror(errno);
    struct stat status {};
    const bool regular = ::fstat(file, &status) == 0 && S_ISREG(status.st_mode);
    ::close(file);
    if (!regular) return std::string("not a regular file");
    return std::nullopt;
}
