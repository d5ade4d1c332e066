// The lumoraplay executable as a user runs it: exit statuses and what it prints.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/build_paths.h"
#include "support/program_run.h"

namespace {

using test_support::ProgramResult;
using test_support::RunLumoraplay;

TEST(CommandLine, InspectPrintsTheDemoDocument) {
    const ProgramResult text = RunLumoraplay({"inspect", LUMORAPLAY_DEMO_DOCUMENT});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("DS_DocResManager v3"), std::string::npos) << text.out;

    const ProgramResult json = RunLumoraplay({"inspect", "--json", LUMORAPLAY_DEMO_DOCUMENT});
    EXPECT_EQ(json.status, 0) << json.err;
    const auto tree = nlohmann::json::parse(json.out);
    EXPECT_EQ(tree.at("format"), "lumoraplay-inspect");
    EXPECT_EQ(tree.at("nodes").at(1).at("class"), "DS_SlideShow_Light");
}

// Help and version end with 0 wherever they are asked for; command lines that are refused are in
// refused_command_line_test.cpp, documents that do not read in bad_input_command_test.cpp.
TEST(CommandLine, HelpAndVersionEndWithStatusZero) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--version"}, {"render", "--version"}, {"pack", "--help"}, {"--help"}}) {
        const ProgramResult run = RunLumoraplay(arguments);
        EXPECT_EQ(run.status, 0) << arguments[0] << ": " << run.err;
        EXPECT_FALSE(run.out.empty()) << arguments[0];
    }
}

}  // namespace
