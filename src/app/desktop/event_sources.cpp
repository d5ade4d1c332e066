/*
 * Keeps poll() entries and their callbacks in two vectors where one index means one source, so
 * both must grow and shrink together.
 */
#include "app/desktop/event_sources.h"

#include <algorithm>
#include <cerrno>

void EventSources::Add(int fd, std::function<void()> readable) {
    watched_.push_back({fd, POLLIN, 0});
    readable_.push_back(std::move(readable));
}

void EventSources::Remove(int fd) {
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        if (watched_[i].fd != fd) continue;
        watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
        readable_.erase(readable_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void EventSources::RunReady() {
    // A callback may add or remove sources: each runs from a copy of what was found readable.
    for (std::size_t i = 0; i < watched_.size(); ++i) {
        if ((watched_[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        // Cleared before the callback runs, so another RunReady() without a new poll() does not
        // run it again.
        watched_[i].revents = 0;
        const std::function<void()> readable = readable_[i];
        readable();
    }
}

void EventSources::WaitUntil(Clock::time_point until) {
    for (;;) {
        // Rounded up: 0.3 ms left waits 1 ms, where truncation would give 0 and return before
        // `until`.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return;
        const int ready = poll(watched_.data(), watched_.size(), static_cast<int>(left.count()));
        // An interrupting signal only loops again with the remaining time recomputed; other errors
        // end the wait early.
        if (ready < 0 && errno != EINTR) return;
        if (ready > 0) RunReady();
    }
}
