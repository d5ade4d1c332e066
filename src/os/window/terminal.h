#pragma once
// Whether the program's own streams reach a person at a terminal.

namespace os::window {

// True when standard error is a terminal (not a file, a pipe or nothing).
bool StandardErrorIsTerminal();

}  // namespace os::window
