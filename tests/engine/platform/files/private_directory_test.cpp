// The private directory: where it is made, who may enter it, how files are made in it and that
// it goes away with its owner.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/files/private_directory.h"
#include "support/scoped_environment.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::PrivateDirectory;
using test_support::ScopedEnvironment;

// Runs PrivateDirectory against throwaway directories and checks the result on disk through modes,
// parent paths and file contents. The fixture points XDG_RUNTIME_DIR and TMPDIR at two directories
// of its own, so a test picks the expected parent by changing the runtime directory's mode or
// overriding the variables before it calls Create. Mode uses lstat, so a link would report its own
// mode, not its target's; a failed call is recorded and yields 0.
mode_t Mode(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class PrivateDirectoryTest : public ::testing::Test {
protected:
    // Records a failure with its reason but still returns the null pointer, so callers assert on
    // the result before using it.
    std::unique_ptr<PrivateDirectory> Create() {
        std::string error;
        auto directory = PrivateDirectory::Create("test-", error);
        EXPECT_TRUE(directory) << error;
        return directory;
    }

    test_support::TemporaryDirectory runtime;
    test_support::TemporaryDirectory temporary;
    // Members are initialised in declaration order, so both directories must stand above the
    // variables that take their paths.
    ScopedEnvironment runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path().string()};
    ScopedEnvironment temporaryVariable{"TMPDIR", temporary.Path().string()};
};

TEST_F(PrivateDirectoryTest, MadeUnderTheRuntimeDirectoryClosedToOthersAndRemovedWithItsFiles) {
    // Sets the mode explicitly, so the choice of parent does not hang on how the temporary
    // directory was made.
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0700), 0);
    auto directory = Create();
    ASSERT_TRUE(directory);
    const std::string path = directory->Path();
    EXPECT_EQ(fs::path(path).parent_path(), runtime.Path());
    EXPECT_EQ(fs::path(path).filename().string().rfind("test-", 0), 0u);
    EXPECT_EQ(Mode(path), 0700u);

    std::string error;
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 0, 255};
    const auto file = directory->WriteNewFile("a.wav", bytes, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(*file, path + "/a.wav");
    // Masks out the owner's bits: 0600 gives 0 and passes, 0644 gives 044 and fails.
    EXPECT_EQ(Mode(*file) & 0077, 0u) << "no one else may read it";
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(platform::ReadWholeFile(*file, read, error)) << error;
    EXPECT_EQ(read, bytes);

    // The directory still holds a.wav here, so removal has to cope with a directory that is not
    // empty.
    directory.reset();
    EXPECT_FALSE(fs::exists(path));
}

// A runtime directory that others may enter, or none at all, leaves the temporary directory.
TEST_F(PrivateDirectoryTest, FallsBackToTheTemporaryDirectory) {
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0777), 0);
    auto open = Create();
    ASSERT_TRUE(open);
    EXPECT_EQ(fs::path(open->Path()).parent_path(), temporary.Path());

    const ScopedEnvironment unset{"XDG_RUNTIME_DIR", std::nullopt};
    // With no runtime directory and a TMPDIR that is not absolute, /tmp is what remains.
    const ScopedEnvironment relative{"TMPDIR", "relative/dir"};
    auto fallback = Create();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fs::path(fallback->Path()).parent_path(), "/tmp");
    EXPECT_NE(fallback->Path(), open->Path());
}

TEST_F(PrivateDirectoryTest, FilesAreNewPlainNamesOnly) {
    ASSERT_EQ(::chmod(runtime.Path().c_str(), 0700), 0);
    auto directory = Create();
    ASSERT_TRUE(directory);
    const std::vector<std::uint8_t> bytes = {7};
    std::string error;
    for (const char* name : {"", ".", "..", "../escape", "sub/file"}) {
        EXPECT_FALSE(directory->WriteNewFile(name, bytes, error)) << name;
    }
    // The private directory sits directly in the runtime directory, so "../escape" would have
    // landed here.
    EXPECT_FALSE(fs::exists(runtime.Path() / "escape"));

    ASSERT_TRUE(directory->WriteNewFile("taken", bytes, error)) << error;
    EXPECT_FALSE(directory->WriteNewFile("taken", bytes, error)) << "an existing file is never replaced";

    // A link planted in the directory is not followed.
    const std::string target = temporary / "target";
    ASSERT_TRUE(platform::WriteWholeFile(target, bytes, error)) << error;
    fs::create_symlink(target, directory->Path() + "/link");
    // Differs from the target's single 7, so a write through the link would show when the target
    // is read back.
    const std::vector<std::uint8_t> other = {9, 9};
    EXPECT_FALSE(directory->WriteNewFile("link", other, error));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(platform::ReadWholeFile(target, read, error));
    EXPECT_EQ(read, bytes);
    fs::remove(directory->Path() + "/link");
}

}  // namespace
