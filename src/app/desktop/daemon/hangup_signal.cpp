#include "app/desktop/daemon/hangup_signal.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t Hangup() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

HangupSignal::HangupSignal() {
    const sigset_t set = Hangup();
    // Every thread started from now on inherits the mask: none of them takes the signal either.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
    fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

HangupSignal::~HangupSignal() {
    if (fd_ < 0) return;
    close(fd_);
    const sigset_t set = Hangup();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool HangupSignal::Take() {
    signalfd_siginfo info;
    bool taken = false;
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
    return taken;
}
