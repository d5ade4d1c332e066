#pragma once
// lumoraplay daemon [--config FILE] [--verbose] [--gnome-shell]: plays the config's scenes and playlists on every
// monitor until SIGINT or SIGTERM (app/desktop/daemon/wallpaper_daemon.h), one daemon per display.
// The command makes the loop's event sources, so that a control service can add its own.
//
//   1 with the reason on `err`: the config does not read (every error located), another daemon
//   runs on the display ("a lumoraplay daemon is already running on :1 (pid 1234)"), or the
//   desktop cannot be had.

#include <ostream>
#include <string>

struct DaemonOptions {
    std::string config;  // empty: the default path
    bool verbose = false;
    bool gnomeShell = false;  // plain windows, for the GNOME Shell extension to show
};

int RunDaemon(const DaemonOptions& options, std::ostream& err);
