#include "support/session_bus.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace test_support {
namespace {

// The first line written to `fd`, waiting up to `limit`; empty when none comes.
std::string FirstLine(int fd, std::chrono::seconds limit) {
    std::string text;
    pollfd wait{fd, POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&wait, 1, 200) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    const std::size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

}  // namespace

SessionBus::SessionBus() {
    int address[2];
    if (pipe2(address, O_CLOEXEC) != 0) return;
    daemon_ = fork();
    if (daemon_ == 0) {
        setsid();
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(address[1], STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(address[1]);
    if (daemon_ > 0) address_ = FirstLine(address[0], std::chrono::seconds(20));
    close(address[0]);
}

SessionBus::~SessionBus() {
    if (daemon_ <= 0) return;
    kill(-daemon_, SIGTERM);
    kill(daemon_, SIGTERM);  // in case it never reached its own group
    waitpid(daemon_, nullptr, 0);
    kill(-daemon_, SIGKILL);  // anything the bus started for a client
}

}  // namespace test_support
