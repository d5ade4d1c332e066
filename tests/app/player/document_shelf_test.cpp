// The shelf of documents the players of one display show: one read for every player while any
// holds it, a fresh read once the file changed or nobody holds it, and a clear error for a file
// that is not there.

#include <gtest/gtest.h>

#include "app/player/document_shelf.h"
#include "app/player/document_source.h"
#include "platform/files/file_io.h"
#include "support/temporary_directory.h"

namespace {

using test_support::TemporaryDirectory;

class DocumentShelfTest : public ::testing::Test {
protected:
    void Write(const std::vector<std::uint8_t>& bytes) const {
        std::string error;
        ASSERT_TRUE(platform::WriteWholeFile(path_, bytes, error)) << error;
    }

    TemporaryDirectory directory_;
    std::string path_ = directory_ / "scene.scene";
    DocumentShelf shelf_;
};

TEST_F(DocumentShelfTest, PlayersOfOneFileShareOneRead) {
    Write({1, 2, 3});
    const auto first = shelf_.Take(path_);
    EXPECT_EQ(shelf_.Take(path_), first);
    EXPECT_EQ(shelf_.Find(path_), first);
    // Read on a worker while the shelved entry lived: the shelved one serves.
    EXPECT_EQ(shelf_.Keep(ReadShelvedDocument(path_)), first);
    EXPECT_EQ(first->bytes.size(), 3u);
}

TEST_F(DocumentShelfTest, AChangedFileOrOneNobodyHoldsIsReadAfresh) {
    Write({1, 2, 3});
    auto first = shelf_.Take(path_);
    Write({4, 5, 6, 7});
    EXPECT_EQ(shelf_.Find(path_), nullptr) << "the file changed";
    const auto second = shelf_.Take(path_);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->bytes.size(), 4u);

    const std::weak_ptr<ShelvedDocument> held = second;
    first.reset();
    EXPECT_EQ(shelf_.Find(path_), second);
    EXPECT_FALSE(held.expired());
}

TEST_F(DocumentShelfTest, NobodyHoldingItGivesItsMemoryBack) {
    Write({1, 2, 3});
    std::weak_ptr<ShelvedDocument> gone = shelf_.Take(path_);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(shelf_.Find(path_), nullptr);
}

TEST_F(DocumentShelfTest, AMissingFileIsUnreadable) {
    EXPECT_THROW(shelf_.Take(path_), UnreadableDocument);
    EXPECT_EQ(shelf_.Find(path_), nullptr);
}

}  // namespace
