#include "app/export/render_progress.h"

#include <iomanip>
#include <string>

namespace {

constexpr std::uint32_t kBarWidth = 30;      // characters between the brackets
constexpr std::uint32_t kBarLineWidth = 79;  // the whole line, with the largest counts

}  // namespace

RenderProgress::RenderProgress(std::ostream& out, std::uint32_t totalFrames, Style style)
    : out_(out), total_(totalFrames), style_(totalFrames > 1 ? style : Style::None) {}

RenderProgress::~RenderProgress() { Finish(); }

void RenderProgress::FrameDone() {
    if (style_ == Style::None || done_ == total_) return;
    ++done_;
    if (style_ == Style::Bar) {
        DrawBar();
        return;
    }
    const auto tenths = static_cast<std::uint32_t>(std::uint64_t{done_} * 10 / total_);
    if (tenths == tenthsShown_) return;
    tenthsShown_ = tenths;
    out_ << "lumoraplay: rendered " << Percent() << "% (" << done_ << " of " << total_ << " frames)\n" << std::flush;
}

void RenderProgress::DrawBar() {
    const auto filled = static_cast<std::uint32_t>(std::uint64_t{done_} * kBarWidth / total_);
    out_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] " << std::setw(3)
         << Percent() << "% " << done_ << '/' << total_ << " frames" << std::flush;
    barOnScreen_ = true;
}

void RenderProgress::Clear() {
    if (!barOnScreen_) return;
    out_ << '\r' << std::string(kBarLineWidth, ' ') << '\r' << std::flush;
    barOnScreen_ = false;
}

void RenderProgress::Finish() {
    if (!barOnScreen_) return;
    out_ << '\n' << std::flush;
    barOnScreen_ = false;
}
