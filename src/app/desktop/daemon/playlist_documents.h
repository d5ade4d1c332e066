#pragma once
// The documents a playlist plays, found on disk when the config is read or reloaded: an item that
// is a folder stands for the scene documents in it (named *.scene in any case, not those of its
// subfolders), sorted by name; any other item is a document. A document that is missing, not a
// regular file or unreadable, and a folder that cannot be listed or holds no scene document, is
// left out with the reason.

#include <optional>
#include <string>
#include <vector>

#include "app/desktop/daemon/daemon_config.h"

struct SkippedItem {
    std::string path;
    std::string reason;  // "No such file or directory", "no scene documents", ...
};

struct PlaylistDocuments {
    std::vector<std::string> documents;  // in play order before any shuffle
    std::vector<SkippedItem> skipped;    // in the playlist's order
};

PlaylistDocuments FindPlaylistDocuments(const Playlist& playlist);

// Why the document at `path` cannot be played ("No such file or directory", "not a regular
// file"); none when it is a regular file that can be read. Never waits on a FIFO.
std::optional<std::string> UnplayableReason(const std::string& path);
