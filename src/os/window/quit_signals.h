#pragma once
// SIGINT and SIGTERM as requests to end the program: the handler only notes the request, and the
// frame loop (or a long render) ends cleanly when it sees it.

namespace os::window {

void InstallQuitSignals();
// True once SIGINT or SIGTERM has arrived.
bool QuitSignalled();
// The status a program ended by the signal that arrived reports, as a shell does: 128 + its
// number (130 for SIGINT, 143 for SIGTERM); 0 when none arrived.
int QuitSignalStatus();

}  // namespace os::window
