// Shared resource libraries: which names may be looked up, where they are found, and that each
// is opened once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/resources/resource_library.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;
using platform::ResourceLibraries;

namespace {

// Writes a library whose string 1 says where it was put.
void WriteLibrary(const std::string& path, std::string_view label) {
    platform::ResourcePackWriter writer;
    writer.AddString(1, label);
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path, writer.Serialise(), error)) << error;
}

std::string LabelOf(const std::shared_ptr<const platform::ResourcePack>& library) {
    return library ? library->FindString(1).value_or("(no label)") : "(not found)";
}

}  // namespace

TEST(ResourceLibrary, NamesThatAreNotPlainFileNamesAreRefused) {
    // Every refused name would reach a real library if it were looked up as a path.
    TemporaryDirectory root;
    const std::string search = root / "lib";
    fs::create_directories(fs::path(search) / "a");
    WriteLibrary(root / "x.dll", "outside");
    WriteLibrary(search + "/a/b.dll", "nested");
    WriteLibrary(root / "lib/C:\\x.dll", "drive name");
    WriteLibrary(root / "lib/a\\b.dll", "backslash name");
    ResourceLibraries libraries({search});

    const std::string names[] = {"../x.dll", "a/b.dll", "C:\\x.dll", "a\\b.dll", "..\\x.dll", root / "x.dll", "..", ".", "",
                                 "x\n.dll", std::string("x\0.dll", 6), "x\x7f.dll", std::string(256, 'a')};
    for (const std::string& name : names) {
        std::string reason;
        EXPECT_EQ(libraries.Open(name, reason), nullptr) << name;
        EXPECT_NE(reason.find("refused"), std::string::npos) << name << ": " << reason;
    }
    EXPECT_EQ(platform::LibraryNameProblem("common_res.dll"), "");
    EXPECT_EQ(platform::LibraryNameProblem(std::string(255, 'a')), "");
}

TEST(ResourceLibrary, LooksBesideTheExecutableFirstThenInTheDataDirectory) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // (directory, file name) holding a library
        std::vector<std::string> directoriesNamedLikeTheLibrary;
        const char* expected;
    };
    const Case cases[] = {
        {"in both", {{"beside", "common_res.dll"}, {"data", "common_res.dll"}}, {}, "beside"},
        {"only in the data directory", {{"data", "common_res.dll"}}, {}, "data"},
        {"only beside", {{"beside", "common_res.dll"}}, {}, "beside"},
        {"beside, in other letter case", {{"beside", "Common_Res.DLL"}, {"data", "common_res.dll"}}, {}, "beside"},
        {"a directory beside, not a file", {{"data", "common_res.dll"}}, {"beside"}, "data"},
        {"other names only", {{"beside", "common_res.dl"}, {"data", "common_res.dll.bak"}}, {}, "(not found)"},
    };
    for (const Case& c : cases) {
        TemporaryDirectory root;
        fs::create_directories(root.Path() / "beside");
        fs::create_directories(root.Path() / "data");
        for (const auto& [directory, file] : c.files) WriteLibrary(root / (directory + "/" + file), directory);
        for (const auto& directory : c.directoriesNamedLikeTheLibrary) {
            fs::create_directories(root.Path() / directory / "common_res.dll");
        }
        ResourceLibraries libraries({root / "beside", root / "data"});
        std::string reason;
        const auto library = libraries.Open("common_res.dll", reason);
        EXPECT_EQ(LabelOf(library), c.expected) << c.name << ": " << reason;
        if (!library) {
            EXPECT_NE(reason.find(root / "data"), std::string::npos) << reason;
        }
    }
}

TEST(ResourceLibrary, AnOpenedLibraryIsKeptAndSharedWhileFailuresAreRetried) {
    TemporaryDirectory directory;
    ResourceLibraries libraries({directory.Path().string()});
    std::string reason;
    EXPECT_EQ(libraries.Open("common_res.dll", reason), nullptr);

    WriteLibrary(directory / "common_res.dll", "first");
    const auto first = libraries.Open("common_res.dll", reason);
    ASSERT_NE(first, nullptr) << "a failed lookup must not be remembered: " << reason;
    EXPECT_EQ(libraries.Open("COMMON_RES.DLL", reason), first) << "one file, one library";

    fs::remove(directory / "common_res.dll");
    EXPECT_EQ(libraries.Open("common_res.dll", reason), first) << "kept for the life of the process";
    EXPECT_EQ(LabelOf(first), "first");
}

TEST(ResourceLibrary, ADamagedLibraryIsRefusedWithItsPathAndFault) {
    TemporaryDirectory directory;
    std::string error;
    const std::vector<std::uint8_t> notAPack = {'M', 'Z', 0x90, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0xff, 0xff};
    ASSERT_TRUE(platform::WriteWholeFile(directory / "common_res.dll", notAPack, error)) << error;
    ResourceLibraries libraries({directory.Path().string()});
    std::string reason;
    EXPECT_EQ(libraries.Open("common_res.dll", reason), nullptr);
    EXPECT_NE(reason.find(directory / "common_res.dll"), std::string::npos) << reason;
    EXPECT_NE(reason.find("LUMOPAK1"), std::string::npos) << reason;

    // A sparse file: refused by its size, before anything is read into memory.
    ASSERT_TRUE(platform::WriteWholeFile(directory / "huge.dll", {}, error)) << error;
    fs::resize_file(directory / "huge.dll", platform::kResourceLibraryMaxBytes + 1);
    EXPECT_EQ(libraries.Open("huge.dll", reason), nullptr);
    EXPECT_NE(reason.find("larger than a resource library may be"), std::string::npos) << reason;
}

TEST(ResourceLibrary, ProcessLibrariesSearchBesideTheExecutableUntilRedirected) {
    const std::vector<std::string> defaults = platform::DefaultResourceLibraryDirectories();
    ASSERT_EQ(defaults.size(), 2u);
    const auto holdsThisProgram = [](const fs::path& directory) {
        for (const auto& entry : fs::directory_iterator(directory)) {
            if (fs::equivalent(entry.path(), "/proc/self/exe")) return true;
        }
        return false;
    };
    EXPECT_TRUE(holdsThisProgram(defaults[0])) << defaults[0];

    TemporaryDirectory directory;
    WriteLibrary(directory / "test_only.dll", "redirected");
    platform::SetResourceLibraryDirectories({directory.Path().string()});
    std::string reason;
    const auto library = platform::OpenResourceLibrary("test_only.dll", reason);
    platform::SetResourceLibraryDirectories(defaults);
    EXPECT_EQ(LabelOf(library), "redirected") << reason;
    EXPECT_EQ(platform::OpenResourceLibrary("test_only.dll", reason), nullptr) << "the default search is back";
}

// What a player carries for a library comes first; the library's file fills in the rest, and a
// carried library plays with no file at all.
TEST(ResourceLibrary, CarriedResourcesComeFirstAndTheFileFillsIn) {
    TemporaryDirectory root;
    platform::ResourcePackWriter file;
    file.AddString(1, "from the file");
    file.AddString(2, "only in the file");
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(root / "common_res.dll", file.Serialise(), error)) << error;
    platform::ResourcePackWriter carriedWriter;
    carriedWriter.AddString(1, "carried");
    const auto carried = std::make_shared<const platform::ResourcePack>(carriedWriter.Build());

    ResourceLibraries besideFile({root.Path().string()}, {{"COMMON_RES.DLL", carried}});
    std::string reason;
    const auto merged = besideFile.Open("common_res.dll", reason);
    ASSERT_NE(merged, nullptr) << reason;
    EXPECT_EQ(merged->FindString(1), "carried");
    EXPECT_EQ(merged->FindString(2), "only in the file");

    TemporaryDirectory empty;
    ResourceLibraries alone({empty.Path().string()}, {{"common_res.dll", carried}});
    EXPECT_EQ(LabelOf(alone.Open("common_res.dll", reason)), "carried");
    EXPECT_EQ(alone.Open("other.dll", reason), nullptr);
}
