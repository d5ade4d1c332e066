/*
 * Picks an output's next document from the sequence, or from the history when stepping back; Step
 * chooses an index and Shown then records it as on show.
 */
#include "app/desktop/daemon/output_show.h"

OutputShow::OutputShow(OutputSource source, PlaylistSequence::RandomSource random)
    : source_(std::move(source)), sequence_(source_.documents.size(), source_.playlist.order, std::move(random)) {}

std::optional<std::string> OutputShow::Step(int step) {
    if (source_.documents.empty()) return std::nullopt;
    if (step < 0 && history_.size() >= 2) {
        // Drops the current index and the one returned, since Shown appends the latter: [4, 7, 2]
        // becomes [4], then [4, 7].
        history_.pop_back();
        stepped_ = history_.back();
        history_.pop_back();  // Shown puts it back
    } else if (step < 0 && !history_.empty()) {
        stepped_ = history_.back();
        history_.pop_back();
    } else {
        stepped_ = sequence_.Next();
    }
    return source_.documents[*stepped_];
}

void OutputShow::Shown(const std::string& document, Clock::time_point now) {
    current_ = document;
    shownAt_ = now;
    if (!stepped_) return;
    history_.push_back(*stepped_);
    if (history_.size() > kLongestHistory) history_.erase(history_.begin());
}

bool OutputShow::Due(Clock::time_point now) const {
    return IsPlaylist() && !current_.empty() && now - shownAt_ >= source_.playlist.interval;
}

int OutputShow::Position() const { return history_.empty() ? -1 : static_cast<int>(history_.back()); }
