// Loads of a playlist's next document on a worker: outputs stepping to the same document at once
// read it once, each getting its own copy, and its pictures decoded once; a document that cannot
// be read fails every load that waits for it, saying why.

#include <gtest/gtest.h>

#include "app/desktop/daemon/document_load.h"
#include "platform/files/file_io.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

TEST(DocumentLoad, LoadsOfOneDocumentAtOnceReadItOnce) {
    test_support::TemporaryDirectory directory;
    const std::string path = directory / "scene.scene";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path, PictureDocumentBytes({{}}), error)) << error;

    DocumentLoad first(path);
    const auto second = DocumentLoad::Following(first);
    LoadedDocument taken = second->Take();
    LoadedDocument other = first.Take();
    ASSERT_TRUE(taken.document && other.document) << taken.error << other.error;
    EXPECT_EQ(taken.shelved, other.shelved) << "read twice";
    EXPECT_NE(taken.document->slideShow, other.document->slideShow);
    EXPECT_EQ(taken.pictures.size(), 1u) << "the first taken gets the pictures";
    EXPECT_TRUE(other.pictures.empty());
}

TEST(DocumentLoad, ADocumentThatCannotBeReadFailsEveryLoadOfIt) {
    test_support::TemporaryDirectory directory;
    const std::string path = directory / "missing.scene";
    DocumentLoad first(path);
    const auto second = DocumentLoad::Following(first);
    for (DocumentLoad* load : {&first, second.get()}) {
        const LoadedDocument loaded = load->Take();
        EXPECT_FALSE(loaded.document);
        EXPECT_NE(loaded.error.find("No such file or directory"), std::string::npos) << loaded.error;
    }
}

}  // namespace
