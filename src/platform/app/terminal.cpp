#include "platform/app/terminal.h"

#include <unistd.h>

namespace platform::app {

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

}  // namespace platform::app
