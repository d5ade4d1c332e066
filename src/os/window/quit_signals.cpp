#include "os/window/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace os::window {
namespace {

volatile std::sig_atomic_t quitSignal = 0;  // the signal that arrived first, 0 before any

extern "C" void NoteQuitRequest(int signal) {
    if (quitSignal == 0) quitSignal = signal;
}

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = NoteQuitRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() { return quitSignal != 0; }

int QuitSignalStatus() { return quitSignal == 0 ? 0 : 128 + quitSignal; }

}  // namespace os::window
