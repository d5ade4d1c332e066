#include "app/commands/time_limited_child.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The signals the parent waits for instead of handling them: the child's end, and the two that
// ask the program to stop.
sigset_t WatchedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGCHLD);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

[[noreturn]] void BeTheChild(const std::function<int()>& work, pid_t parent, const sigset_t& parentMask) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);  // the parent went before the line above took effect
    ::pthread_sigmask(SIG_SETMASK, &parentMask, nullptr);
    const int status = work();
    std::fflush(nullptr);
    ::_exit(status);
}

ChildOutcome OutcomeOf(int status) {
    if (WIFSIGNALED(status)) return {ChildEnd::Crashed, WTERMSIG(status)};
    return {ChildEnd::Exited, WEXITSTATUS(status)};
}

ChildOutcome Collected(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return OutcomeOf(status);
}

ChildOutcome Killed(pid_t child, ChildOutcome outcome) {
    ::kill(child, SIGKILL);
    Collected(child);
    return outcome;
}

timespec Timeout(Clock::duration left) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    return {static_cast<time_t>(seconds.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds).count())};
}

// A stop request that came with the child's end, taken so that it does not end the parent once
// unblocked: the caller then has its cleaning up to do.
ChildOutcome TakeStopRequest(ChildOutcome outcome, const sigset_t& watched) {
    const timespec now{0, 0};
    for (int signal; (signal = ::sigtimedwait(&watched, nullptr, &now)) > 0;) {
        if (signal == SIGINT || signal == SIGTERM) return {ChildEnd::Interrupted, signal};
    }
    return outcome;
}

// Waits, with the watched signals blocked, until the child ends, the deadline passes or a signal
// asks us to stop.
ChildOutcome Await(pid_t child, const sigset_t& watched, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return TakeStopRequest(OutcomeOf(status), watched);
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return Killed(child, {ChildEnd::TimedOut, 0});
        const timespec timeout = Timeout(left);
        const int signal = ::sigtimedwait(&watched, nullptr, &timeout);
        if (signal == SIGINT || signal == SIGTERM) return Killed(child, {ChildEnd::Interrupted, signal});
        // SIGCHLD, the timeout or an interruption: look again.
    }
}

}  // namespace

ChildOutcome RunTimeLimitedChild(const std::function<int()>& work, std::chrono::milliseconds limit) {
    const Clock::time_point deadline = Clock::now() + limit;
    const sigset_t watched = WatchedSignals();
    sigset_t previous;
    ::pthread_sigmask(SIG_BLOCK, &watched, &previous);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) BeTheChild(work, parent, previous);
    const ChildOutcome outcome = child < 0 ? ChildOutcome{ChildEnd::NotStarted, errno} : Await(child, watched, deadline);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return outcome;
}
