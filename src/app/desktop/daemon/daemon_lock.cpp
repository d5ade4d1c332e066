/*
 * Keeps one daemon per display by holding flock on a file whose name PathFor derives from the
 * display. Take opens, locks and then writes the pid, and the open descriptor carries the lock
 * until the destructor closes it. The file itself stays behind, so its existence alone does not
 * mean a daemon is running.
 */
#include "app/desktop/daemon/daemon_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The pid written in a lock file, or "unknown" when it holds none.
std::string HolderOf(int fd) {
    char text[32] = {};
    // Reads at most 31 bytes from the start. A holder that has locked but not yet written its pid
    // shows as "unknown".
    const ssize_t read = pread(fd, text, sizeof text - 1, 0);
    std::string pid = read > 0 ? std::string(text, static_cast<std::size_t>(read)) : "";
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.empty() ? "unknown" : pid;
}

// A display name as part of a file name: '/' (a socket path) becomes '_'.
std::string FileNamePart(std::string display) {
    // ":1" stays as it is, while "/run/x" becomes "_run_x".
    for (char& c : display) {
        if (c == '/') c = '_';
    }
    return display.empty() ? "default" : display;
}

}  // namespace

std::string DaemonLock::PathFor(const std::string& display) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path folder = runtime != nullptr && *runtime == '/'
                                             ? std::filesystem::path(runtime)
                                             : std::filesystem::temp_directory_path();
    // The temporary folder is shared between users, so the user id keeps their locks apart: user
    // 1000 on ":1" gets "lumoraplay-daemon-1000-:1.lock".
    const std::string owner = runtime != nullptr && *runtime == '/' ? "" : "-" + std::to_string(getuid());
    return folder / ("lumoraplay-daemon" + owner + "-" + FileNamePart(display) + ".lock");
}

std::optional<DaemonLock> DaemonLock::Take(const std::string& display, std::string& error) {
    const std::string path = PathFor(display);
    // No O_TRUNC here, as it would wipe a running holder's pid before the lock is tried.
    // O_NOFOLLOW makes a symbolic link at this path fail.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot make the lock file " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK
                    ? "a lumoraplay daemon is already running on " + display + " (pid " + HolderOf(fd) + ")"
                    : "cannot lock " + path + ": " + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied only once the lock is held; otherwise "99" written over "1234" would leave digits of
    // the old pid behind.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        error = "cannot write the lock file " + path + ": " + std::strerror(errno);
        close(fd);
        return std::nullopt;
    }
    return DaemonLock(fd);
}

DaemonLock::~DaemonLock() {
    if (fd_ >= 0) close(fd_);
}
