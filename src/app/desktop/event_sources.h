#pragma once
// File descriptors the wallpaper loop waits on beside its desktop's connection and its frame
// slots: a signal, a watched folder, a bus. Each has a callback that the loop runs, on its own
// thread between two frames, once the descriptor is readable. The loop never spins on them: it
// sleeps in poll() until one of them, the desktop or the next frame's slot is due.

#include <poll.h>

#include <chrono>
#include <functional>
#include <span>
#include <vector>

class EventSources {
public:
    using Clock = std::chrono::steady_clock;

    // `readable` runs whenever `fd` can be read; the caller keeps the descriptor open until it
    // removes it.
    void Add(int fd, std::function<void()> readable);
    void Remove(int fd);

    // The descriptors to wait on, as poll() takes them: a desktop adds its own and polls them all.
    std::span<pollfd> Watched() { return watched_; }
    // Runs the callback of every descriptor that the last poll() of Watched() found readable.
    void RunReady();
    // Waits until `until`, running callbacks as their descriptors become readable.
    void WaitUntil(Clock::time_point until);

private:
    std::vector<pollfd> watched_;                  // in the order they were added
    std::vector<std::function<void()>> readable_;  // beside watched_
};
