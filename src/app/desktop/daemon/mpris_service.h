#pragma once
// The standard media-player interface (MPRIS 2) over the daemon's control, so that media keys,
// panels and playerctl pause, resume and skip the wallpaper:
//
//   org.mpris.MediaPlayer2          Identity "Lumoraplay", no raising, quitting or track list
//   org.mpris.MediaPlayer2.Player   Play, Pause, PlayPause, Stop (pauses) for every output;
//                                   Next, Previous for every output's playlist; PlaybackStatus
//                                   "Playing" while any output plays, "Paused" when all that show
//                                   something are paused, "Stopped" when none shows anything;
//                                   Metadata of the first output that shows a document (xesam:title
//                                   its file name, mpris:trackid from its path); Volume (0 to 1,
//                                   writable). No seeking and no URIs to open.
// Both live at /org/mpris/MediaPlayer2 on the connection the control service owns.

#include <memory>
#include <string>

#include "app/desktop/daemon/daemon_control.h"
#include "os/bus/bus_connection.h"
#include "os/bus/bus_object.h"

// What the player interface shows of a status; it announces a change of any of it.
struct MprisView {
    std::string playbackStatus;
    std::string document;  // the document its metadata describes; empty: none
    double volume = 1.0;
    bool canGoNext = false;
    bool canPlay = false;
};

MprisView MprisViewOf(const DaemonStatus& status);

class MprisService {
public:
    static std::unique_ptr<MprisService> Add(os::bus::Connection& bus, DaemonControl& control, std::string& error);

    // Announces what differs from the status last seen.
    void Changed(const DaemonStatus& now);

private:
    MprisService(DaemonControl& control, const DaemonStatus& status) : control_(control), last_(MprisViewOf(status)) {}

    os::bus::Interface RootDescription();
    os::bus::Interface PlayerDescription();

    DaemonControl& control_;
    std::unique_ptr<os::bus::Object> root_;
    std::unique_ptr<os::bus::Object> player_;
    MprisView last_;
};
