#include "platform/app/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace platform::app {
namespace {

volatile std::sig_atomic_t quitRequested = 0;

extern "C" void NoteQuitRequest(int) { quitRequested = 1; }

}  // namespace

void InstallQuitSignals() {
    struct sigaction action {};
    action.sa_handler = NoteQuitRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() { return quitRequested != 0; }

}  // namespace platform::app
