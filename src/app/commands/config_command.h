#pragma once
// lumoraplay config --example | --check [FILE] | --path: the desktop's config file
// (app/desktop/daemon/daemon_config.h).
//
//   --example  prints the commented example that ships as share/lumoraplay/config.example.toml
//   --check    reads FILE (default: the file --path names): "FILE: ok" on standard output and
//              status 0, or every error located (FILE:LINE:COLUMN: KEY.PATH: MESSAGE) on standard
//              error and status 1. A config that reads is also looked at on disk: each output's
//              scene that cannot be played, each playlist item that would be skipped and each
//              playlist with nothing to play is one line on standard error; they do not change the
//              status, as the daemon plays on without them.
//   --path     prints the path the config is read from, or says why there is none (status 1)

#include <ostream>
#include <string>

enum class ConfigAction { Example, Check, Path };

struct ConfigOptions {
    ConfigAction action = ConfigAction::Path;
    std::string file;  // for Check; empty: the default path
};

int RunConfig(const ConfigOptions& options, std::ostream& out, std::ostream& err);
