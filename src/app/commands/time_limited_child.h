#pragma once
// Work done in a child process under a wall-clock limit, so that nothing the work does (a library
// call that never returns, a crash, a loop) can keep the parent past the limit. The child dies with
// the parent. The parent kills it at the limit, or when SIGINT or SIGTERM reaches the parent, and
// has collected it before it returns: the child has then left nothing running.

#include <chrono>
#include <cstdint>
#include <functional>

enum class ChildEnd : std::uint8_t {
    Exited,       // the work returned or exited; `number` is its status
    Crashed,      // a signal ended it; `number` is the signal
    TimedOut,     // killed at the limit
    Interrupted,  // killed (or its work set aside) because `number`, SIGINT or SIGTERM, reached the parent
    NotStarted,   // no child could be made; `number` is errno
};

struct ChildOutcome {
    ChildEnd end;
    int number;
};

// Runs `work` in a child process, which exits with the status it returns, and waits for it at
// most `limit`.
ChildOutcome RunTimeLimitedChild(const std::function<int()>& work, std::chrono::milliseconds limit);
