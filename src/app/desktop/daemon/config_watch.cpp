/*
 * Turns inotify events on the config's folder into a yes or no for one file name. The constructor
 * sets up a non-blocking descriptor, and FileChanged later empties its queue, folding many events
 * into one answer.
 */
#include "app/desktop/daemon/config_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

ConfigWatch::ConfigWatch(const std::filesystem::path& file, std::string& error) : name_(file.filename()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error = std::string("cannot watch the config: ") + std::strerror(errno);
        return;
    }
    // A bare "config.toml" has no parent path, and an empty path cannot be watched.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        error = "cannot watch " + folder.string() + ": " + std::strerror(errno);
        close(fd_);
        fd_ = -1;
    }
}

ConfigWatch::~ConfigWatch() {
    if (fd_ >= 0) close(fd_);
}

bool ConfigWatch::FileChanged() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(fd_, buffer, sizeof buffer);
        // An emptied queue fails with EAGAIN, the normal way out.
        if (length <= 0) return changed;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) changed = true;
            // Events vary in size: `len` bytes of padded name follow the header.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}
