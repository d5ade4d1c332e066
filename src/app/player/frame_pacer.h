#pragma once
// The pace of a frame loop: with a frame-rate cap, each frame waits for its slot (1 / rate
// seconds after the last, never catching up more than one frame after a stall); without one, a
// frame is followed by a 10 ms sleep.

#include <chrono>

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond);

    using Clock = std::chrono::steady_clock;

    // Sleeps until the next frame is due.
    void WaitForNextFrame();
    // When the next frame is due, for a loop that waits on other things until then.
    Clock::time_point NextFrameDue();
    // The next frame is due now: after a pause, the loop starts again from the present.
    void Restart() { nextFrame_ = Clock::now(); }

private:
    Clock::duration period_;  // zero without a cap
    Clock::time_point nextFrame_;
};
