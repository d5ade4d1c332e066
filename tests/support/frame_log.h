#pragma once
// A wallpaper run with --verbose whose standard error goes to a file that the test reads while
// it plays, and the frame counts it says there ("lumoraplay: N frames drawn in S s"): tests count
// frames drawn rather than time or processor use, which a loaded machine changes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace test_support {

struct DrawnFrames {
    std::uint64_t frames = 0;
    double seconds = 0.0;  // since the player's frame loop started, by its own clock

    bool operator==(const DrawnFrames&) const = default;
};

// Starts `program` with these arguments, its standard error written to `log`.
std::unique_ptr<RunningProgram> StartLogged(const std::string& program, const std::vector<std::string>& arguments,
                                            const Environment& environment, const std::string& log);

// All that `log` holds so far; empty before the program has said anything.
std::string LogText(const std::string& log);

// The last frame count in `log`; zero frames when it has said none yet.
DrawnFrames LastDrawnFrames(const std::string& log);

// Whether the frame count in `log` grows: at least one new frame before the deadline.
::testing::AssertionResult DrawsOn(const std::string& log);
// Whether the frame count in `log` comes to stand still for three seconds, three times as long as
// a drawing player goes between counts. A failure says how far it got.
::testing::AssertionResult StopsDrawing(const std::string& log);

}  // namespace test_support
