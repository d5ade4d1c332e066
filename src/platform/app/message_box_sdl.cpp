// The error message box on SDL2.

#include <SDL.h>

#include <cstdlib>
#include <string_view>

#include "platform/app/message_box.h"
#include "platform/app/quit_signals.h"

namespace platform::app {
namespace {

bool HasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool SomeoneCanSeeIt() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && std::string_view(driver) == "offscreen") return false;
    return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}

}  // namespace

bool ShowErrorMessage(const std::string& caption, const std::string& text) {
    if (!SomeoneCanSeeIt()) return false;
    RestoreDefaultQuitSignals();
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace platform::app
