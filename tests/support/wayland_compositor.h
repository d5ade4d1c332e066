#pragma once
// A private Wayland compositor for the Wayland desktop tests: sway on its headless backend with
// the software renderer (virtual outputs of kOutputWidth x kOutputHeight, more made at run time
// with `swaymsg create_output`), or weston's headless backend, which offers no layer-shell
// protocol. Both run as an unprivileged user (sway refuses root) in a runtime directory of their
// own, owned by that user, in a process group of their own that is killed when the object goes.
// Run as root, the user kUser is created when missing. Programs under test connect through the
// socket's absolute path; grim takes screenshots of single outputs.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"

namespace test_support {

class WaylandCompositor {
public:
    enum class Kind : std::uint8_t { Sway, Weston };

    static constexpr const char* kUser = "lumoraplay-test";
    static constexpr int kOutputWidth = 640;
    static constexpr int kOutputHeight = 480;

    // Starts the compositor; Ready() says whether it came up, Error() why not.
    explicit WaylandCompositor(Kind kind = Kind::Sway);
    ~WaylandCompositor();
    WaylandCompositor(const WaylandCompositor&) = delete;
    WaylandCompositor& operator=(const WaylandCompositor&) = delete;

    bool Ready() const { return !socket_.empty(); }
    const std::string& Error() const { return error_; }
    // The absolute path of the compositor's socket, for WAYLAND_DISPLAY.
    const std::string& Socket() const { return socket_; }
    // The environment a program needs to show its surfaces here: this compositor, no X display,
    // no sound.
    Environment ForPrograms() const;

    // Runs swaymsg against this sway with these arguments.
    ProgramResult Message(const std::vector<std::string>& arguments) const;
    // The names of the outputs, in sway's order.
    std::vector<std::string> Outputs() const;
    // Adds a virtual output; its name, or empty when none came.
    std::string CreateOutput() const;
    // The output's pixels, from grim; empty when they cannot be read.
    ScreenImage Screenshot(const std::string& output) const;
    // Ends the compositor at once, as a crash would.
    void Kill();
    // The compositor's process group (its process id); -1 once it has ended.
    pid_t ProcessGroup() const { return compositor_; }

private:
    bool Start(Kind kind);
    bool WaitUntilUp(Kind kind);
    std::string LogTail() const;

    TemporaryDirectory runtime_;
    std::string socket_;
    std::string error_;
    pid_t compositor_ = -1;  // also its process group
};

}  // namespace test_support
