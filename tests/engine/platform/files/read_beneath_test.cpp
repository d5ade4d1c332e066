// Reading a file named relative to a folder takes only files in the folder or below it, however
// the name or the links on its way try to leave.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/file_io.h"
#include "support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFileBeneath, TakesFilesInTheFolderAndRefusesEveryWayOut) {
    test_support::TemporaryDirectory work;
    const fs::path folder = work.Path() / "scene";
    fs::create_directories(folder / "pictures");
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(folder / "pictures" / "in.png", std::vector<std::uint8_t>{7}, error));
    ASSERT_TRUE(platform::WriteWholeFile(work.Path() / "secret.txt", std::vector<std::uint8_t>{9}, error));
    fs::create_symlink("pictures/in.png", folder / "link-in.png");
    fs::create_symlink(work.Path() / "secret.txt", folder / "link-out.png");
    fs::create_directory_symlink(work.Path(), folder / "up");

    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"pictures/in.png", true},
        {"pictures/../pictures/./in.png", true},
        {"link-in.png", true},  // a link that stays inside
        {"../secret.txt", false},
        {"pictures/../../secret.txt", false},
        {"link-out.png", false},
        {"up/secret.txt", false},  // a linked folder leading out
        {"/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        error.clear();
        const bool taken = platform::ReadWholeFileBeneath(folder.string(), c.name, bytes, error);
        EXPECT_EQ(taken, c.taken) << c.name << ": " << error;
        if (taken) EXPECT_EQ(bytes, std::vector<std::uint8_t>{7}) << c.name;
        if (!taken) EXPECT_NE(error.find("only files in the folder or below it"), std::string::npos) << c.name << ": " << error;
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(platform::ReadWholeFileBeneath(folder.string(), "missing.png", bytes, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

}  // namespace
