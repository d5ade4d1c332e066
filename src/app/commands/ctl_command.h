#pragma once
// lumoraplay ctl: controls the running daemon through its session-bus service
// (app/desktop/daemon/control_bus_names.h).
//
//   status [--json]             one line per output ("HDMI-1: playing ~/a.scene (night 2/5)") and
//                               the sound's, or the same as one JSON object
//   pause|resume|toggle|next|previous [--output NAME]   one output, or every output
//   set [--output NAME] DOCUMENT|PLAYLIST                a document (made absolute) or a playlist
//   volume N  mute [on|off]  reload                      mute alone turns muting over
// Status 0 when the daemon did it; 1 with its reason when it refused, or with "no lumoraplay
// daemon is running in this session" when there is none (or no session bus).

#include <ostream>
#include <string>

enum class CtlAction { Status, Pause, Resume, Toggle, Next, Previous, Set, Volume, Mute, Reload };

struct CtlOptions {
    CtlAction action = CtlAction::Status;
    bool json = false;        // Status
    std::string output;       // empty: every output
    std::string target;       // Set: a document's path or a playlist's name
    int volumePercent = 100;  // Volume
    std::string mute;         // Mute: "on", "off", or empty to turn it over
};

int RunCtl(const CtlOptions& options, std::ostream& out, std::ostream& err);
