// The error message box on SDL2. On X11, SDL shows the box from a child process of ours and waits
// for it; a quit signal, which only notes the request (quit_signals.h), must therefore end that
// child for the box to go: a watcher does so while the box is up.

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "os/window/message_box.h"
#include "os/window/quit_signals.h"

namespace os::window {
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

// The parent's process id from /proc/PID/stat ("pid (name) state ppid ..."); -1 when unknown.
pid_t ParentOf(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 4 > text.size()) return -1;
    return static_cast<pid_t>(std::atol(text.c_str() + nameEnd + 4));
}

void EndChildren() {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(processes)) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The box's process is a copy of this one and keeps its quit handlers: only SIGKILL ends it.
        if (ParentOf(name) == self) kill(static_cast<pid_t>(std::atol(name.c_str())), SIGKILL);
    }
    closedir(processes);
}

// While it lives, a quit signal ends the processes this one started (the box's).
class QuitWatcher {
public:
    QuitWatcher()
        : thread_([this] {
              while (!done_) {
                  if (QuitSignalled()) {
                      EndChildren();
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~QuitWatcher() {
        done_ = true;
        thread_.join();
    }
    QuitWatcher(const QuitWatcher&) = delete;
    QuitWatcher& operator=(const QuitWatcher&) = delete;

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace

bool ShowErrorMessage(const std::string& caption, const std::string& text) {
    if (!SomeoneCanSeeIt() || QuitSignalled()) return false;
    const QuitWatcher watcher;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace os::window
