#include "app/player/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace {

constexpr auto kIdleSleep = std::chrono::milliseconds(10);

}  // namespace

FramePacer::FramePacer(double framesPerSecond)
    : period_(framesPerSecond > 0.0
                  ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))
                  : Clock::duration::zero()),
      nextFrame_(Clock::now()) {}

void FramePacer::WaitForNextFrame() { std::this_thread::sleep_until(NextFrameDue()); }

FramePacer::Clock::time_point FramePacer::NextFrameDue() {
    if (period_ == Clock::duration::zero()) return Clock::now() + kIdleSleep;
    nextFrame_ = std::max(nextFrame_ + period_, Clock::now() - period_);
    return nextFrame_;
}
