#pragma once
// What the wallpaper's --verbose says about its drawing: after a frame is drawn, at most once a
// second, one line with the frames drawn and the seconds gone since the loop started,
// "lumoraplay: 151 frames drawn in 5.02 s". A frame is one turn of the loop that drew at least
// one view. A loop that draws nothing says nothing, so it goes on sleeping.

#include <chrono>
#include <cstdint>
#include <ostream>

class DrawnFrameReport {
public:
    // Says nothing without `out`.
    explicit DrawnFrameReport(std::ostream* out);

    void FrameDrawn();

private:
    using Clock = std::chrono::steady_clock;
    std::ostream* out_;
    Clock::time_point start_;
    Clock::time_point lastLine_;
    std::uint64_t frames_ = 0;
};
