// The frame pacer on the real clock. A sleep never ends early, so the least time a run of frames
// takes holds however loaded the machine is: that is what these tests check, never an upper
// bound. A pacer that let frames through early, or made up a stall frame by frame, would give
// more frames in the time than the cap allows.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/player/frame_pacer.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Seconds from `start` until `frames` calls of WaitForNextFrame have returned.
double SecondsFor(FramePacer& pacer, int frames, Clock::time_point start) {
    for (int i = 0; i < frames; ++i) pacer.WaitForNextFrame();
    return Seconds(Clock::now() - start).count();
}

// The least time `frames` periods of 1 / fps take; the period is whole nanoseconds, which may
// make it shorter by up to one.
double AtLeast(int frames, double fps) { return frames / fps - frames * 1e-9; }

TEST(FramePacer, CappedFramesComeNoFasterThanTheRate) {
    for (const double fps : {25.0, 60.0, 200.0}) {
        const auto start = Clock::now();
        FramePacer pacer(fps);
        const int frames = static_cast<int>(fps / 2.0);  // half a second's worth
        EXPECT_GE(SecondsFor(pacer, frames, start), AtLeast(frames, fps)) << fps << " frames a second";
    }
}

// Without a cap each frame is followed by a 10 ms sleep: at most 100 frames a second.
TEST(FramePacer, UncappedFramesSleepTenMillisecondsEach) {
    for (const double fps : {0.0, -5.0}) {
        FramePacer pacer(fps);
        EXPECT_GE(SecondsFor(pacer, 20, Clock::now()), 0.2) << fps;
    }
}

// After a stall of ten frames' time the pacer makes up one frame, not ten: of the next six, two
// come at once and the others at the rate. After Restart none comes at once.
TEST(FramePacer, AStallIsNotMadeUpAndRestartStartsFromThePresent) {
    constexpr double kFps = 50.0;
    constexpr auto kStall = std::chrono::milliseconds(200);
    FramePacer caughtUp(kFps);
    caughtUp.WaitForNextFrame();
    std::this_thread::sleep_for(kStall);
    EXPECT_GE(SecondsFor(caughtUp, 6, Clock::now()), AtLeast(4, kFps));

    FramePacer restarted(kFps);
    restarted.WaitForNextFrame();
    std::this_thread::sleep_for(kStall);
    const auto start = Clock::now();
    restarted.Restart();
    EXPECT_GE(SecondsFor(restarted, 6, start), AtLeast(6, kFps));
}

}  // namespace
