// The resource block a player executable carries: written onto a real program that still runs,
// read back, replaced rather than stacked, and refused when damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/resources/executable_resources.h"
#include "platform/files/byte_order.h"
#include "support/program_run.h"
#include "support/temporary_directory.h"

namespace fs = std::filesystem;
using test_support::TemporaryDirectory;
using platform::ReadAppendedResources;
using platform::ResourcePack;
using platform::ResourcePackWriter;
using platform::WriteExecutableWithResources;

namespace {

constexpr const char* kProgram = "/bin/true";

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

ResourcePack PlayerResources(std::string_view document, std::string_view width, std::string_view height) {
    ResourcePackWriter writer;
    writer.Add(platform::kTypeDds, platform::kSceneDocumentResource, Bytes(document));
    writer.AddString(platform::kWindowWidthString, width);
    writer.AddString(platform::kWindowHeightString, height);
    return writer.Build();
}

int ExitStatusOf(const std::string& path) { return test_support::RunProgram(path, {}).status; }

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes, error)) << error;
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path, bytes, error)) << error;
}

std::string Document(const ResourcePack& pack) {
    const auto bytes = pack.Find(platform::kTypeDds, platform::kSceneDocumentResource);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
}

}  // namespace

TEST(ExecutableResources, APackedProgramStillRunsAndCarriesItsResources) {
    TemporaryDirectory directory;
    const std::string player = directory / "player";
    std::string error;
    ASSERT_TRUE(WriteExecutableWithResources(kProgram, PlayerResources("scene bytes", "800", "600"), player, error))
        << error;

    EXPECT_EQ(fs::status(player).permissions(), static_cast<fs::perms>(0755));
    EXPECT_EQ(ExitStatusOf(player), 0);
    const std::optional<ResourcePack> carried = ReadAppendedResources(player, error);
    ASSERT_TRUE(carried) << error;
    EXPECT_EQ(Document(*carried), "scene bytes");
    EXPECT_EQ(platform::WindowSizeFromStrings(&*carried), (platform::WindowSize{800, 600}));

    const std::vector<std::uint8_t> program = FileBytes(kProgram);
    const std::vector<std::uint8_t> written = FileBytes(player);
    ASSERT_GT(written.size(), program.size());
    EXPECT_TRUE(std::equal(program.begin(), program.end(), written.begin())) << "the program itself is unchanged";
}

TEST(ExecutableResources, RepackingReplacesTheBlockInsteadOfStackingIt) {
    TemporaryDirectory directory;
    const std::string first = directory / "first";
    const std::string second = directory / "second";
    std::string error;
    ASSERT_TRUE(WriteExecutableWithResources(kProgram, PlayerResources("old scene", "800", "600"), first, error));
    ResourcePackWriter writer;
    writer.Add(platform::kTypeDds, platform::kSceneDocumentResource, Bytes("new scene"));
    const ResourcePack replacement = writer.Build();
    ASSERT_TRUE(WriteExecutableWithResources(first, replacement, second, error)) << error;
    ASSERT_TRUE(WriteExecutableWithResources(second, replacement, second, error)) << "in place: " << error;

    EXPECT_EQ(fs::file_size(second),
              fs::file_size(kProgram) + replacement.Bytes().size() + platform::kExecutableTrailerSize);
    EXPECT_EQ(ExitStatusOf(second), 0);
    const std::optional<ResourcePack> carried = ReadAppendedResources(second, error);
    ASSERT_TRUE(carried) << error;
    EXPECT_EQ(Document(*carried), "new scene");
    EXPECT_FALSE(carried->FindString(platform::kWindowWidthString)) << "nothing of the old block remains";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(directory.Path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"first", "second"})) << "no partial files left beside them";
}

TEST(ExecutableResources, FilesWithoutABlockCarryNone) {
    TemporaryDirectory directory;
    WriteFile(directory / "empty", {});
    WriteFile(directory / "short", Bytes("LUMORES1"));
    WriteFile(directory / "text", Bytes("just some text that is longer than a trailer"));
    for (const std::string& path : {std::string(kProgram), directory / "empty", directory / "short", directory / "text"}) {
        std::string error = "stale";
        EXPECT_FALSE(ReadAppendedResources(path, error)) << path;
        EXPECT_EQ(error, "") << path;
    }
    const platform::ExecutableResources& own = platform::OwnExecutableResources();
    EXPECT_EQ(own.pack, nullptr) << "the test program carries no block";
    EXPECT_EQ(own.error, "");
}

TEST(ExecutableResources, DamagedBlocksAndUnreadableFilesAreReported) {
    TemporaryDirectory directory;
    const std::vector<std::uint8_t> program = Bytes("a program of some length");
    const ResourcePack resources = PlayerResources("scene", "1", "1");
    const std::vector<std::uint8_t> pack(resources.Bytes().begin(), resources.Bytes().end());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> packPart;
        std::uint64_t packOffset;
    };
    std::vector<std::uint8_t> badMagic = pack;
    badMagic[0] = 'X';
    const Case cases[] = {
        {"pack offset past the trailer", pack, program.size() + pack.size() + 1},
        {"pack offset far past the end", pack, UINT64_MAX},
        {"pack offset too early", pack, program.size() - 1},
        {"pack without its magic", badMagic, program.size()},
        {"pack cut short", {pack.begin(), pack.end() - 1}, program.size()},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = program;
        file.insert(file.end(), c.packPart.begin(), c.packPart.end());
        file.insert(file.end(), platform::kExecutableResourcesMagic.begin(), platform::kExecutableResourcesMagic.end());
        platform::AppendLittleEndian(file, c.packOffset);
        const std::string path = directory / "damaged";
        WriteFile(path, file);

        std::string error;
        EXPECT_FALSE(ReadAppendedResources(path, error)) << c.name;
        EXPECT_NE(error.find("damaged resource block"), std::string::npos) << c.name << ": " << error;
        EXPECT_FALSE(WriteExecutableWithResources(path, PlayerResources("x", "1", "1"), directory / "out", error))
            << c.name;
        EXPECT_FALSE(fs::exists(directory / "out")) << c.name;
    }
    std::string error;
    EXPECT_FALSE(ReadAppendedResources(directory / "missing", error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(ReadAppendedResources(directory.Path().string(), error)) << "a directory";
    EXPECT_NE(error, "");
}

TEST(ExecutableResources, AFailedWriteLeavesNothingBehind) {
    TemporaryDirectory directory;
    std::string error;
    EXPECT_FALSE(WriteExecutableWithResources(kProgram, PlayerResources("x", "1", "1"), directory / "no/such/player", error));
    EXPECT_NE(error.find("no/such/player"), std::string::npos) << error;
    EXPECT_FALSE(WriteExecutableWithResources(directory / "missing", PlayerResources("x", "1", "1"), directory / "out", error));
    EXPECT_TRUE(fs::is_empty(directory.Path()));

    fs::create_directory(directory / "occupied");
    EXPECT_FALSE(WriteExecutableWithResources(kProgram, PlayerResources("x", "1", "1"), directory / "occupied", error));
    EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), fs::directory_iterator()), 1)
        << "only the directory in the way remains";
}

TEST(ExecutableResources, WindowSizeComesFromStringsSevenAndEightOrDefaults) {
    struct Case {
        std::optional<std::string> width, height;
        platform::WindowSize expected;
    };
    const Case cases[] = {
        {"1024", "768", {1024, 768}},
        {std::nullopt, std::nullopt, {1600, 1200}},
        {"800", std::nullopt, {800, 1200}},
        {"16383", "1", {16383, 1}},
        {"16384", "0", {1600, 1200}},
        {"-800", "+600", {1600, 1200}},
        {"80x", " 600", {1600, 1200}},
        {"", "99999999999", {1600, 1200}},
    };
    for (const Case& c : cases) {
        ResourcePackWriter writer;
        if (c.width) writer.AddString(platform::kWindowWidthString, *c.width);
        if (c.height) writer.AddString(platform::kWindowHeightString, *c.height);
        const ResourcePack pack = writer.Build();
        const platform::WindowSize size = platform::WindowSizeFromStrings(&pack);
        EXPECT_EQ(size, c.expected) << c.width.value_or("-") << " x " << c.height.value_or("-") << " gave "
                                    << size.width << " x " << size.height;
    }
    EXPECT_EQ(platform::WindowSizeFromStrings(nullptr), (platform::WindowSize{1600, 1200}));
}
