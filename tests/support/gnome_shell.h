#pragma once
// A private GNOME Shell for the extension's tests: gnome-shell on its headless backend with two
// virtual monitors of kWidth x kHeight side by side (kMonitors, the first primary) as a Wayland
// compositor without X11, on a session
// bus of its own (dbus-run-session) that also serves as its system bus, with a private HOME and
// runtime directory and the keyfile settings backend. Without logind it needs a private mount
// namespace (unshare -m) with a tmpfs over /run/systemd, so that it tries no stale seat; so it
// runs as root, or not at all. It runs in a process group of its own that is killed, with
// everything it started, when the object goes.
//
// The extensions named are copied into the private HOME and enabled before it starts; the test
// helper (tests/support/gnome_helper), which turns on unsafe mode so that Eval answers, always is.
// The shell starts in the overview, which the constructor leaves.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"

namespace test_support {

class GnomeShell {
public:
    static constexpr const char* kMonitors[] = {"Meta-0", "Meta-1"};  // their connectors, left to right
    static constexpr int kWidth = 640;  // of each
    static constexpr int kHeight = 400;

    struct Setup {
        std::vector<std::filesystem::path> extensions;  // folders named by their UUIDs
        std::vector<std::string> enabled;               // UUIDs enabled at start
        std::string settings;        // more keyfile text ("[org/gnome/...]" groups)
        std::string programsFolder;  // put first on the shell's PATH
        // Files written into the private HOME before the shell starts: path in it, text.
        std::vector<std::pair<std::string, std::string>> homeFiles;
    };

    explicit GnomeShell(const Setup& setup);
    ~GnomeShell();
    GnomeShell(const GnomeShell&) = delete;
    GnomeShell& operator=(const GnomeShell&) = delete;

    bool Ready() const { return !busAddress_.empty(); }
    const std::string& Error() const { return error_; }
    // The private HOME, where the daemon's config is looked for.
    const std::filesystem::path& Home() const { return home_.Path(); }
    // The environment a program needs to be a client of this shell and reach its session bus.
    Environment ForPrograms() const;

    // The value the JavaScript `expression` gives, as JSON.stringify writes it; none when Eval
    // fails (the text of the failure in `error`).
    std::optional<std::string> Eval(const std::string& expression, std::string* error = nullptr) const;
    // org.gnome.Shell.Extensions: an extension's state (1 enabled, 2 disabled, 3 error; -1 when
    // it cannot be asked) and error text; enabling and disabling one.
    int ExtensionState(const std::string& uuid) const;
    std::string ExtensionError(const std::string& uuid) const;
    bool EnableExtension(const std::string& uuid) const;
    bool DisableExtension(const std::string& uuid) const;
    // The whole screen, from gnome-screenshot; empty when it cannot be taken.
    ScreenImage Screenshot() const;
    // The processes of the shell's process group whose command line holds `text`.
    std::vector<pid_t> Processes(const std::string& text) const;
    // What the shell and the programs it started wrote to standard error so far.
    std::string Log() const;

private:
    bool Start(const Setup& setup);
    bool WaitUntilUp();
    void Stop();
    ProgramResult Bus(const std::vector<std::string>& arguments) const;

    TemporaryDirectory home_;
    TemporaryDirectory runtime_;
    std::string busAddress_;
    std::string error_;
    pid_t shell_ = -1;  // also its process group
};

}  // namespace test_support
