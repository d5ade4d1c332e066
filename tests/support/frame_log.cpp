/*
 * Runs a program with its standard error in a log file and judges from that log whether it is
 * drawing. No reader is kept between calls: each query opens the log again and takes the newest
 * count in it. The two assertions poll that query, one for a count above the first it saw, the
 * other for a count that stays the same.
 */
#include "support/frame_log.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>

#include "support/screen_poll.h"

namespace test_support {

using namespace std::chrono_literals;

std::unique_ptr<RunningProgram> StartLogged(const std::string& program, const std::vector<std::string>& arguments,
                                            const Environment& environment, const std::string& log) {
    // The shell takes the log, then the program, and the arguments after them: "$0" is the log.
    std::vector<std::string> shell = {"-c", "log=$0; exec \"$@\" 2>\"$log\"", log, program};
    // Because of exec the program takes over the shell's process, so what RunningProgram starts is
    // the program itself with no shell in between.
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
        // A line still being written lacks its final " s" and is passed over. "lumoraplay: 120
        // frames drawn in 2.0 s" gives {120, 2.0}.
        if (std::regex_match(text, match, line)) last = {std::stoull(match[1]), std::stod(match[2])};
    }
    return last;
}

::testing::AssertionResult DrawsOn(const std::string& log) {
    const DrawnFrames before = LastDrawnFrames(log);
    const auto seen = PollUntil([&] { return LastDrawnFrames(log); }, [&](const DrawnFrames& now) { return now.frames > before.frames; });
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no frame after the " << before.frames << " drawn in " << before.seconds << " s";
}

::testing::AssertionResult StopsDrawing(const std::string& log) {
    // Each change restarts the three seconds. A log without any count stays at zero frames and so
    // passes too.
    DrawnFrames last = LastDrawnFrames(log);
    auto since = std::chrono::steady_clock::now();
    const bool still = PollUntilTrue([&] {
        const DrawnFrames now = LastDrawnFrames(log);
        if (!(now == last)) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - since >= 3s;
    });
    if (still) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "still drawing: " << last.frames << " frames in " << last.seconds << " s";
}

}  // namespace test_support
