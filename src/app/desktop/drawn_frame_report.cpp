/*
 * Counts every call but writes a line only once a second has passed since the last one: after a
 * line at 2.0 s, a frame at 2.9 s is only counted and one at 3.1 s prints.
 */
#include "app/desktop/drawn_frame_report.h"

#include <iomanip>

namespace {

constexpr auto kLineInterval = std::chrono::seconds(1);

}  // namespace

DrawnFrameReport::DrawnFrameReport(std::ostream* out) : out_(out), start_(Clock::now()), lastLine_(start_) {}

void DrawnFrameReport::FrameDrawn() {
    ++frames_;
    const Clock::time_point now = Clock::now();
    if (out_ == nullptr || now - lastLine_ < kLineInterval) return;
    lastLine_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    *out_ << "lumoraplay: " << frames_ << " frames drawn in " << std::fixed << std::setprecision(2) << seconds << " s"
          << std::defaultfloat << '\n';
}
