#pragma once
// SIGINT and SIGTERM as requests to close the player: the handler only notes the request, and
// the frame loop ends cleanly when it sees it.

namespace platform::app {

void InstallQuitSignals();
// True once SIGINT or SIGTERM has arrived.
bool QuitSignalled();

}  // namespace platform::app
