#include "os/window/time_base.h"

#include <cmath>

namespace os::window {

double RealTimeBase::NextFrame() {
    const auto now = pausedAt_.value_or(std::chrono::steady_clock::now());
    return std::chrono::duration<double>(now - start_).count();
}

void RealTimeBase::SetPaused(bool paused) {
    const auto now = std::chrono::steady_clock::now();
    if (paused && !pausedAt_) pausedAt_ = now;
    if (!paused && pausedAt_) {
        start_ += now - *pausedAt_;
        pausedAt_.reset();
    }
}

FixedStepTimeBase::FixedStepTimeBase(double framesPerSecond)
    : framesPerSecond_(framesPerSecond > 0.0 && std::isfinite(framesPerSecond) ? framesPerSecond : 1.0) {}

double FixedStepTimeBase::NextFrame() { return static_cast<double>(frame_++) / framesPerSecond_; }

}  // namespace os::window
