// `lumoraplay config` run as a user runs it: the example it prints is the shipped file and checks
// clean; a bad config is named line by line with status 1; the default path follows the
// environment.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;

// Runs `lumoraplay config` as a separate process and pins its exit status, its standard output and
// its error lines. ReadText and WriteText handle files byte for byte, RunConfig puts the
// subcommand in front of a test's words, and each file a test writes lies in its own temporary
// directory. Status 0 goes with a config that can be used, even with notes on standard error, 1
// with a bad or missing config or no path to one, and 2 with a refused command line. A config has
// to be written before the run that checks it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held, which lets one test check two configs at the same path. The stream
// is a temporary, so the text is flushed and closed before the program starts.
void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

ProgramResult RunConfig(const std::vector<std::string>& arguments, const Environment& environment = {}) {
    std::vector<std::string> words = {"config"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return RunProgram(LUMORAPLAY_BINARY, words, environment);
}

TEST(ConfigCommand, TheExampleIsTheShippedFileAndChecksCleanNamingTheDocumentsItLacks) {
    const ProgramResult example = RunConfig({"--example"});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.out, ReadText(std::string(LUMORAPLAY_SOURCE_DIR) + "/share/lumoraplay/config.example.toml"));

    TemporaryDirectory home;
    const std::string file = home / "example.toml";
    // Checks the printed bytes themselves, so the output of `--example` has to work when
    // redirected into a file.
    WriteText(file, example.out);
    // This file exists but holds no real scene, and no line expected below names it: the check is
    // not expected to decode documents. HOME points at this directory, which is why the expected
    // paths begin with it.
    WriteText(home / "Scenes/Night/moon.scene", "a document");
    const ProgramResult check = RunConfig({"--check", file}, {{"HOME", home.Path().string()}});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, file + ": ok\n");
    // Missing documents are only notes, so the status stays 0. Both entries of playlist.day are
    // missing, which adds the fourth line about having nothing to play.
    EXPECT_EQ(check.ErrorLines(), (std::vector<std::string>{
                                      file + ": output.\"HDMI-1\".scene: " + home / "Scenes/harbour.scene" + ": No such file or directory",
                                      file + ": playlist.day: skipping " + home / "Scenes/meadow.scene" + ": No such file or directory",
                                      file + ": playlist.day: skipping " + home / "Scenes/Autumn" + ": No such file or directory",
                                      file + ": playlist.day: nothing to play: the outputs that show it show nothing",
                                  }));
}

TEST(ConfigCommand, ABadConfigIsNamedLineByLineWithStatusOne) {
    TemporaryDirectory folder;
    const std::string file = folder / "config.toml";
    WriteText(file, "volume = 150\n[output.\"HDMI-1\"]\nplaylist = \"nite\"\n[playlist.night]\nitems = [\"/a.scene\"]\n");
    const ProgramResult check = RunConfig({file, "--check"});
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "");
    EXPECT_EQ(check.ErrorLines(), (std::vector<std::string>{
                                      file + ":1:10: volume: expected a whole number from 0 to 100, not 150",
                                      file + ":3:12: output.\"HDMI-1\".playlist: no playlist named \"nite\"; did you mean \"night\"?",
                                  }));

    WriteText(file, "[output.\"*\"\nscene = 1\n");
    const ProgramResult syntax = RunConfig({"--check", file});
    EXPECT_EQ(syntax.status, 1);
    ASSERT_EQ(syntax.ErrorLines().size(), 1u);
    EXPECT_TRUE(syntax.ErrorLines()[0].starts_with(file + ":1:")) << syntax.err;
}

TEST(ConfigCommand, TheDefaultPathFollowsTheEnvironmentAndAMissingFileIsOneLine) {
    TemporaryDirectory folder;
    const std::string expected = folder / "xdg/lumoraplay/config.toml";
    // Both variables are set, so the expected path also shows that XDG_CONFIG_HOME wins over HOME.
    // Nothing exists there yet: `--path` answers without the file.
    const Environment xdg = {{"XDG_CONFIG_HOME", folder / "xdg"}, {"HOME", folder / "home"}};
    const ProgramResult path = RunConfig({"--path"}, xdg);
    EXPECT_EQ(path.status, 0) << path.err;
    EXPECT_EQ(path.out, expected + "\n");

    const ProgramResult missing = RunConfig({"--check"}, xdg);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.ErrorLines(), std::vector<std::string>{"lumoraplay: cannot open " + expected + ": No such file or directory"});

    WriteText(expected, "fps = 60\n");
    const ProgramResult found = RunConfig({"--check"}, xdg);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, expected + ": ok\n");

    // Empty values count as unset here.
    const ProgramResult homeless = RunConfig({"--path"}, {{"XDG_CONFIG_HOME", ""}, {"HOME", ""}});
    EXPECT_EQ(homeless.status, 1);
    EXPECT_EQ(homeless.ErrorLines(),
              std::vector<std::string>{"lumoraplay: no config path: neither XDG_CONFIG_HOME (an absolute path) nor HOME is set"});
}

TEST(ConfigCommand, RefusesNoActionTwoActionsAndAFileWithoutCheck) {
    // In turn: no action, two pairs of actions, and a file given to an action that takes none.
    // Standard output must stay empty, so `--example` prints nothing before the refusal.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, {"--example", "--check"}, {"--check", "--path"}, {"--example", "some.toml"}}) {
        SCOPED_TRACE(::testing::PrintToString(words));
        const ProgramResult refused = RunConfig(words);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.ErrorLines().size(), 1u) << refused.err;
    }
}

}  // namespace
