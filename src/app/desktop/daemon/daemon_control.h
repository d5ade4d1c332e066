#pragma once
// What a running desktop daemon offers the programs that control it (the session bus service
// behind `lumoraplay ctl`, the media-player interface): commands for one output or for all of
// them, and a snapshot of every output. Every call is made on the daemon's own thread, between
// two frames; none blocks on drawing or loading.
//
//   An empty output name means every output. A command naming an output the daemon does not
//   show gives false and says why in `error` ("no output named "HDMI-9"; the outputs are: ...").
//   A command that changes what an output shows or how it plays is applied before the next
//   frame; the daemon then calls the listener set with OnChange once, after the change.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Why an output stands still; Playing when it does not.
enum class PauseReason {
    Playing,
    Asked,     // paused by a controller (ctl pause, the media keys)
    IdleRule,  // an idle rule holds (on battery, locked, asleep...): OutputStatus::rule says which
    Covered,   // covered by other windows, or its compositor does not show it
};

// One output as its controllers see it.
struct OutputStatus {
    std::string name;      // as RandR or the compositor names it
    std::string document;  // absolute path of the document on show; empty: nothing on show
    std::string playlist;  // the playlist's name; empty when the output shows one scene
    int playlistPosition = -1;  // 0-based index of `document` in the playlist's documents; -1: none
    int playlistLength = 0;     // documents the playlist has now
    PauseReason paused = PauseReason::Playing;
    std::string rule;  // the idle rule that holds when paused is IdleRule: "on battery"

    bool operator==(const OutputStatus&) const = default;
};

// Every output, and the sound every output plays with.
struct DaemonStatus {
    std::vector<OutputStatus> outputs;  // in the order the daemon shows them
    int volumePercent = 100;            // 0 to 100
    bool muted = false;

    bool operator==(const DaemonStatus&) const = default;
};

class DaemonControl {
public:
    virtual ~DaemonControl() = default;

    virtual DaemonStatus Status() const = 0;

    virtual bool Pause(std::string_view output, std::string& error) = 0;
    virtual bool Resume(std::string_view output, std::string& error) = 0;
    // Pauses an output that plays and resumes one that is paused; every output when none is named.
    virtual bool Toggle(std::string_view output, std::string& error) = 0;
    // The next or previous document of the output's playlist; an output showing one scene keeps it.
    virtual bool Next(std::string_view output, std::string& error) = 0;
    virtual bool Previous(std::string_view output, std::string& error) = 0;
    // Shows a document, or the playlist of that name when `sceneOrPlaylist` names one of the
    // config's playlists, on the output until the config is read again.
    virtual bool Set(std::string_view output, std::string_view sceneOrPlaylist, std::string& error) = 0;
    virtual bool SetVolume(int percent, std::string& error) = 0;  // 0 to 100
    virtual bool SetMuted(bool muted, std::string& error) = 0;
    // Reads the config file again, as on SIGHUP: a config with errors keeps the last good one and
    // gives false with the errors.
    virtual bool Reload(std::string& error) = 0;

    // `changed` is called after every change of Status(), on the daemon's thread.
    virtual void OnChange(std::function<void()> changed) = 0;
};

// The state `ctl status` and the log show: "playing", "paused", "paused: on battery",
// "paused: covered".
inline std::string StateText(const OutputStatus& output) {
    switch (output.paused) {
        case PauseReason::Playing: return "playing";
        case PauseReason::Asked: return "paused";
        case PauseReason::IdleRule: return "paused: " + output.rule;
        case PauseReason::Covered: return "paused: covered";
    }
    return "paused";
}
