// `pack` writes players that stand alone: it refuses to destroy a document or a file that is not
// a player, and the player carries what its document uses from the shared resource library, so a
// copy in an empty directory draws exactly what the player beside the library draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/test_files.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

TEST(PackedPlayerAlone, PackRefusesToReplaceItsDocumentOrAFileThatIsNoPlayer) {
    TemporaryDirectory directory;
    const std::string document = directory / "scene.scene";
    WriteTestFile(document, PictureDocumentBytes({{}}));
    const auto documentBytes = ReadTestFile(document);
    const std::string notes = directory / "notes.txt";
    const std::vector<std::uint8_t> text = {'k', 'e', 'e', 'p'};
    WriteTestFile(notes, text);

    const ProgramResult overDocument = RunProgram(LUMORAPLAY_BINARY, {"pack", document, "-o", document}, Headless());
    EXPECT_EQ(overDocument.status, 1);
    EXPECT_NE(overDocument.err.find("its own document"), std::string::npos) << overDocument.err;
    EXPECT_EQ(ReadTestFile(document), documentBytes);

    const ProgramResult overNotes = RunProgram(LUMORAPLAY_BINARY, {"pack", document, "-o", notes}, Headless());
    EXPECT_EQ(overNotes.status, 1);
    EXPECT_NE(overNotes.err.find("--force"), std::string::npos) << overNotes.err;
    EXPECT_EQ(ReadTestFile(notes), text);

    // A player may be packed again in place; --force replaces anything else.
    const std::string player = directory / "player";
    ASSERT_EQ(RunProgram(LUMORAPLAY_BINARY, {"pack", document, "-o", player}, Headless()).status, 0);
    EXPECT_EQ(RunProgram(LUMORAPLAY_BINARY, {"pack", document, "-o", player}, Headless()).status, 0);
    EXPECT_EQ(RunProgram(LUMORAPLAY_BINARY, {"pack", document, "-o", notes, "--force"}, Headless()).status, 0);
    EXPECT_NE(ReadTestFile(notes), text);
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path())) {
        EXPECT_EQ(entry.path().filename().string().find("XXXXXX"), std::string::npos);
    }
}

// The demo links the library's rain streak, lightning bolt and waves effect without copies of its
// own: alone, the packed player still draws them.
TEST(PackedPlayerAlone, CopyInAnEmptyDirectoryDrawsWhatThePlayerBesideTheLibraryDraws) {
    TemporaryDirectory directory;
    const std::string player = directory / "player";
    ASSERT_EQ(RunProgram(LUMORAPLAY_BINARY, {"pack", LUMORAPLAY_DEMO_DOCUMENT, "-o", player}, Headless()).status, 0);
    TemporaryDirectory alone;
    const std::string copy = alone / "demo-player";
    std::filesystem::copy_file(player, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

    const std::vector<std::string> frames = {"--size", "320x240", "--at", "1", "--frames", "1"};
    auto reference = std::vector<std::string>{"render", LUMORAPLAY_DEMO_DOCUMENT, "-o", directory / "reference.png"};
    auto carried = std::vector<std::string>{"render", copy, "-o", alone / "carried.png"};
    reference.insert(reference.end(), frames.begin(), frames.end());
    carried.insert(carried.end(), frames.begin(), frames.end());
    const ProgramResult beside = RunProgram(LUMORAPLAY_BINARY, reference, Headless());
    ASSERT_EQ(beside.status, 0) << beside.err;
    const ProgramResult fromCopy = RunProgram(copy, carried, Headless());
    ASSERT_EQ(fromCopy.status, 0) << fromCopy.err;
    EXPECT_EQ(fromCopy.err, "") << "nothing may be missing";
    EXPECT_EQ(ReadPicture(alone / "carried.png").pixels, ReadPicture(directory / "reference.png").pixels);

    // The carried program holds no debug information.
    const auto playerBytes = ReadTestFile(copy);
    const std::string debugSection = ".debug_info";
    EXPECT_EQ(std::search(playerBytes.begin(), playerBytes.end(), debugSection.begin(), debugSection.end()),
              playerBytes.end());

    // inspect reads the document the player carries.
    const ProgramResult inspect = RunProgram(copy, {"inspect", copy}, Headless());
    EXPECT_EQ(inspect.status, 0) << inspect.err;
    EXPECT_NE(inspect.out.find("DS_SlideShow_Light"), std::string::npos);
}

}  // namespace
