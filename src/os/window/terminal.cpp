#include "os/window/terminal.h"

#include <unistd.h>

namespace os::window {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace os::window
