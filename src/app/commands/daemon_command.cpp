/*
 * Runs the daemon from its first checks to its exit status. RunDaemon settles the config, the
 * display and the lock in that order, then starts the daemon and its optional bus control, and
 * runs the wallpaper loop until it ends without a restart being asked for. The EventSources object
 * is shared: the daemon is given it, StartControl adds the bus descriptor to it, and the loop is
 * handed it on each pass.
 */
#include "app/commands/daemon_command.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/desktop/daemon/config_paths.h"
#include "app/desktop/daemon/control_service.h"
#include "app/desktop/daemon/daemon_lock.h"
#include "app/desktop/daemon/wallpaper_daemon.h"
#include "app/desktop/event_sources.h"
#include "app/desktop/idle_governor.h"
#include "os/window/quit_signals.h"

namespace {

// The display the daemon plays on, as its lock names it: Wayland's when the session has one.
std::string DisplayName() {
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset. With WAYLAND_DISPLAY=wayland-0 and DISPLAY=:0
        // both set, the result is "wayland-0".
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

// The daemon's control on the session bus, dispatched whenever the bus has something for it.
// Without a session bus, or with its name taken, the daemon plays on uncontrolled and says why.
std::unique_ptr<ControlService> StartControl(WallpaperDaemon& daemon, EventSources& sources, std::ostream& err) {
    std::string error;
    std::unique_ptr<ControlService> control = ControlService::Start(daemon, "", error);
    if (!control) {
        err << "lumoraplay: no control on the session bus: " << error << '\n';
        return nullptr;
    }
    // The callback keeps a plain pointer to the service, which stays valid when the owning pointer
    // is returned, since the object itself does not move. RunDaemon must keep that owner for as
    // long as the loop runs.
    sources.Add(control->Fd(), [service = control.get(), &sources, &err] {
        std::string lost;
        if (service->Dispatch(lost)) return;
        err << "lumoraplay: the session bus has gone (" << lost << "); the daemon plays on uncontrolled\n";
        sources.Remove(service->Fd());
    });
    return control;
}

}  // namespace

int RunDaemon(const DaemonOptions& options, std::ostream& err) {
    os::window::InstallQuitSignals();
    std::optional<std::filesystem::path> config;
    if (!options.config.empty()) config = options.config;
    if (!config) config = DefaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!config) {
        err << "lumoraplay: there is no config to read: HOME is unset; name one with --config\n";
        return 1;
    }
    const std::string display = DisplayName();
    if (display.empty()) {
        err << "lumoraplay: there is no display to play on: neither WAYLAND_DISPLAY nor DISPLAY is set\n";
        return 1;
    }
    std::string error;
    // A local, so it is held until RunDaemon returns. Being declared before the daemon and its
    // control, it is also destroyed after them.
    const std::optional<DaemonLock> lock = DaemonLock::Take(display, error);
    if (!lock) {
        err << "lumoraplay: " << error << '\n';
        return 1;
    }
    EventSources sources;
    const auto role = options.gnomeShell ? os::desktop::WaylandRole::PlainWindow : os::desktop::WaylandRole::LayerSurface;
    WallpaperDaemon daemon(*config, options.verbose, sources, err, role);
    // A quit signal during start is an ordinary end with the signal's own status, not a failed
    // start.
    if (!daemon.Start()) return os::window::QuitSignalled() ? os::window::QuitSignalStatus() : 1;
    const std::unique_ptr<ControlService> control = StartControl(daemon, sources, err);
    for (;;) {
        // Made anew on each pass from the daemon's options as they are then; the daemon, its
        // control and the event sources live on across restarts.
        IdleGovernor idle = IdleGovernorFor(daemon.Options(), err);
        const int status = RunWallpaperLoop(daemon, idle, options.verbose ? &err : nullptr, &sources);
        if (!daemon.TakeRestart()) return status;
    }
}
