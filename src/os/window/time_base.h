#pragma once
// Where frame times come from: the real clock, or fixed steps for deterministic headless rendering.
// Times are seconds since the first frame, which is at (or, in real time, right after) 0.

#include <chrono>
#include <cstdint>
#include <optional>

namespace os::window {

class TimeBase {
public:
    virtual ~TimeBase() = default;
    // The time of the frame about to be drawn.
    virtual double NextFrame() = 0;
    // While paused, frames keep the time at which the pause began. Fixed steps ignore it.
    virtual void SetPaused(bool) {}
};

// Seconds of the steady clock since the time base was made.
class RealTimeBase final : public TimeBase {
public:
    RealTimeBase() : start_(std::chrono::steady_clock::now()) {}
    double NextFrame() override;
    // Time spent paused does not count: resuming carries on from where the pause began.
    void SetPaused(bool paused) override;

private:
    std::chrono::steady_clock::time_point start_;
    std::optional<std::chrono::steady_clock::time_point> pausedAt_;
};

// Frame n (from 0) is at n / framesPerSecond, however long drawing takes.
class FixedStepTimeBase final : public TimeBase {
public:
    // A rate that is not positive counts as 1 frame per second.
    explicit FixedStepTimeBase(double framesPerSecond);
    double NextFrame() override;

private:
    double framesPerSecond_;
    std::uint64_t frame_ = 0;
};

}  // namespace os::window
