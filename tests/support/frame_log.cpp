#include "support/frame_log.h"

#include <fstream>
#include <iterator>
#include <regex>

namespace test_support {

std::unique_ptr<RunningProgram> StartLogged(const std::string& program, const std::vector<std::string>& arguments,
                                            const Environment& environment, const std::string& log) {
    // The shell takes the log, then the program, and the arguments after them: "$0" is the log.
    std::vector<std::string> shell = {"-c", "log=$0; exec \"$@\" 2>\"$log\"", log, program};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return std::make_unique<RunningProgram>("/bin/sh", shell, environment);
}

std::string LogText(const std::string& log) {
    std::ifstream in(log);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DrawnFrames LastDrawnFrames(const std::string& log) {
    static const std::regex line(R"(^lumoraplay: (\d+) frames drawn in ([0-9.]+) s$)");
    std::ifstream in(log);
    DrawnFrames last;
    std::smatch match;
    for (std::string text; std::getline(in, text);) {
        if (std::regex_match(text, match, line)) last = {std::stoull(match[1]), std::stod(match[2])};
    }
    return last;
}

}  // namespace test_support
