// A file written piece by piece appears under its name only when committed: until then the old
// file stays, writes and seeks patch the temporary file, and one given up leaves nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/file_io.h"
#include "platform/files/replacing_file.h"
#include "support/temporary_directory.h"

namespace {

using platform::ReplacingFile;
using platform::SeekFrom;

// Drives ReplacingFile through its two endings, Commit and destruction without it, and judges each
// by the bytes under the final name and the number of entries in the directory. Counting entries
// is what reveals the temporary file, since the tests never learn its name. Each test has a fresh
// directory, so the counts start from nothing.
std::vector<std::uint8_t> Read(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes, error)) << error;
    return bytes;
}

std::size_t Entries(const std::filesystem::path& directory) {
    // The empty braces become a default directory_iterator, which is the end iterator.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

TEST(ReplacingFile, TheOldFileStaysUntilCommitReplacesItWithWhatWasWrittenAndPatched) {
    test_support::TemporaryDirectory directory;
    const std::string path = directory / "out.bin";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path, std::vector<std::uint8_t>{9, 9}, error)) << error;
    auto file = ReplacingFile::Create(path, error);
    ASSERT_TRUE(file) << error;
    const std::uint8_t body[] = {1, 2, 3, 4, 5};
    const std::uint8_t patch[] = {7};
    ASSERT_TRUE(file->Write(body));
    EXPECT_EQ(file->Size(), 5);
    // The patch overwrites one byte at offset 1, turning 1 2 3 4 5 into 1 7 3 4 5 with the size
    // unchanged.
    EXPECT_EQ(file->Seek(1, SeekFrom::Start), 1);
    ASSERT_TRUE(file->Write(patch));
    // One back from the end of five bytes is offset 4.
    EXPECT_EQ(file->Seek(-1, SeekFrom::End), 4);
    EXPECT_EQ(Read(path), (std::vector<std::uint8_t>{9, 9})) << "the old file stays while writing";
    // The old file and the temporary one, side by side in the same directory.
    EXPECT_EQ(Entries(directory.Path()), 2u);
    ASSERT_TRUE(file->Commit(error)) << error;
    EXPECT_EQ(Read(path), (std::vector<std::uint8_t>{1, 7, 3, 4, 5}));
    // Destroying the object after Commit must leave the committed file in place.
    file.reset();
    EXPECT_EQ(Entries(directory.Path()), 1u);
}

TEST(ReplacingFile, GivenUpOrUnwritableLeavesNothing) {
    test_support::TemporaryDirectory directory;
    std::string error;
    {
        auto file = ReplacingFile::Create(directory / "abandoned.bin", error);
        ASSERT_TRUE(file) << error;
        // The scope ends without Commit, so the destructor has to discard these bytes.
        ASSERT_TRUE(file->Write(std::vector<std::uint8_t>(1000, 1)));
    }
    EXPECT_EQ(Entries(directory.Path()), 0u);
    EXPECT_FALSE(ReplacingFile::Create(directory / "missing/out.bin", error));
    EXPECT_NE(error.find("cannot write " + (directory / "missing/out.bin")), std::string::npos) << error;
}

}  // namespace
