// The lumoraplay executable as a user runs it: exit statuses and what it prints.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

struct Run {
    int status;
    std::string out;
};

// Runs lumoraplay with `arguments` (shell words), capturing standard output.
Run Lumoraplay(const std::string& arguments) {
    const std::string command = std::string(LUMORAPLAY_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    std::string out;
    std::array<char, 4096> chunk;
    while (const std::size_t got = fread(chunk.data(), 1, chunk.size(), pipe)) out.append(chunk.data(), got);
    const int raw = pclose(pipe);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

TEST(CommandLine, InspectPrintsTheDemoDocument) {
    const auto text = Lumoraplay(std::string("inspect ") + LUMORAPLAY_DEMO_DOCUMENT);
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("DS_DocResManager v3"), std::string::npos) << text.out;

    const auto json = Lumoraplay(std::string("inspect --json ") + LUMORAPLAY_DEMO_DOCUMENT);
    EXPECT_EQ(json.status, 0);
    const auto tree = nlohmann::json::parse(json.out);
    EXPECT_EQ(tree.at("format"), "lumoraplay-inspect");
    EXPECT_EQ(tree.at("nodes").at(1).at("class"), "DS_SlideShow_Light");
}

TEST(CommandLine, ExitStatusTellsUsageErrorsFromBadDocuments) {
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"--version", 0},
        {"render --version", 0},
        {"pack --help", 0},
        {"--help", 0},
        {"inspect /nonexistent/document.scene", 1},
        {"inspect /dev/null", 1},
        {"inspect", 2},
        {"inspect --no-such-option x", 2},
        {"--no-such-option", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Lumoraplay(c.arguments).status, c.status) << c.arguments;
}

}  // namespace
