// A playlist's items found on disk: folders give their scene documents sorted by name, and what
// cannot be played is left out with its reason.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "app/desktop/daemon/playlist_documents.h"
#include "platform/files/file_io.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;

// One byte is no scene document, yet the tests expect these files to be found, so the search must
// go by name and file type, not by content. A failed ASSERT here leaves only this helper; the
// calling test runs on.
void Touch(const std::string& path) {
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path, std::vector<std::uint8_t>{1}, error)) << error;
}

TEST(PlaylistDocuments, FoldersGiveTheirSceneDocumentsSortedAndTheUnplayableAreSkippedByName) {
    TemporaryDirectory root;
    fs::create_directories(root / "Night/deeper");
    fs::create_directory(root / "Empty");
    for (const char* name : {"Night/b.scene", "Night/A.SCENE", "Night/a.scene", "Night/notes.txt", "Night/deeper/c.scene", "single.scene"}) {
        Touch(root / name);
    }
    // A directory with a scene's name inside a listed folder must be passed over silently: it
    // appears in neither list below.
    fs::create_directory(root / "Night/folder.scene");
    // Opening a FIFO to read can block until a writer comes, so its type has to be checked first.
    ASSERT_EQ(::mkfifo((root / "fifo.scene").c_str(), 0600), 0);

    const Playlist playlist{{root / "single.scene", root / "missing.scene", root / "Night", root / "Empty", root / "fifo.scene",
                             root / "single.scene"}};
    const PlaylistDocuments found = FindPlaylistDocuments(playlist);

    // Items keep the playlist's order and repeats, so single.scene comes twice. The extension
    // matches in either case, "A" sorts before "a" by byte value, and deeper/c.scene is absent
    // because subfolders are not searched.
    EXPECT_EQ(found.documents, (std::vector<std::string>{root / "single.scene", root / "Night/A.SCENE", root / "Night/a.scene",
                                                         root / "Night/b.scene", root / "single.scene"}));
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(found.skipped.size(), 3u);
    EXPECT_EQ(found.skipped[0].path, root / "missing.scene");
    EXPECT_EQ(found.skipped[0].reason, "No such file or directory");
    EXPECT_EQ(found.skipped[1].path, root / "Empty");
    EXPECT_EQ(found.skipped[1].reason, "no scene documents");
    EXPECT_EQ(found.skipped[2].path, root / "fifo.scene");
    EXPECT_EQ(found.skipped[2].reason, "not a regular file");
}

TEST(PlaylistDocuments, AFolderIsReadAgainEachTime) {
    TemporaryDirectory root;
    const Playlist playlist{{root.Path().string()}};
    EXPECT_TRUE(FindPlaylistDocuments(playlist).documents.empty());
    // The same playlist object is searched again, so a result remembered from the empty folder
    // would fail here.
    Touch(root / "new.scene");
    EXPECT_EQ(FindPlaylistDocuments(playlist).documents, std::vector<std::string>{root / "new.scene"});
}

}  // namespace
