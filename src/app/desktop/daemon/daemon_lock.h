#pragma once
// One daemon per display: a lock file in $XDG_RUNTIME_DIR (the temporary folder when it is unset)
// named after the display, held with flock() for as long as the daemon runs and holding its pid.
// The lock goes with the process, however it ends.

#include <optional>
#include <string>

class DaemonLock {
public:
    // Takes the lock of `display`; none, with the reason in `error`, when another process holds
    // it ("a lumoraplay daemon is already running on :1 (pid 1234)") or it cannot be made.
    static std::optional<DaemonLock> Take(const std::string& display, std::string& error);

    DaemonLock(DaemonLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DaemonLock& operator=(DaemonLock&&) = delete;
    DaemonLock(const DaemonLock&) = delete;
    ~DaemonLock();

    // The lock file of `display`.
    static std::string PathFor(const std::string& display);

private:
    explicit DaemonLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};
