#pragma once
// A modal error message for the person at the screen. Shown only where someone can see it: with
// a display and a real video driver, never on the offscreen driver or without a display, so a
// headless run never waits for a click. SIGINT and SIGTERM (once quit_signals.h notes them) close
// it; after one has arrived no box is shown.

#include <string>

namespace os::window {

// True when the box was shown (and dismissed).
bool ShowErrorMessage(const std::string& caption, const std::string& text);

}  // namespace os::window
