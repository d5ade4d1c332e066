/*
 * Puts the daemon's control on the bus as the two MPRIS interfaces, both registered at one object
 * path. Method calls go straight to DaemonControl with an empty output name, which stands for
 * every output, and a refusal comes back as a bus error. Property reads that depend on the daemon
 * build a fresh MprisView from the current status, so they don't rely on stored state. The stored
 * view, last_, serves just to work out which property names Changed has to announce, so Changed
 * has to be called after a status change for listeners to hear of it.
 */
#include "app/desktop/daemon/mpris_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include "app/desktop/daemon/control_bus_names.h"

namespace {

using os::bus::Error;
using os::bus::Message;

constexpr const char* kNoTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// Turns the control's convention (a bool and an error text) into the bus one: no error on success,
// otherwise a refusal that carries the text.
std::optional<Error> Outcome(bool done, const std::string& error) {
    if (done) return std::nullopt;
    return Error{control_bus::kRefused, error};
}

// A track id for a document: an object path, the same for the same path.
std::string TrackId(const std::string& document) {
    if (document.empty()) return kNoTrack;
    char hex[17];
    // A hash of up to 64 bits takes 16 hex digits, zero-padded, and the terminator fills the 17th
    // byte. Hex digits are allowed in a D-Bus object path, while the dots and spaces of a file
    // path are not.
    std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(document));
    return std::string("/org/lumoraplay/Daemon/track/") + hex;
}

// Writes one a{sv} value. For each entry the helper opens the dict entry and its variant, runs
// `append`, then closes the variant and the entry in that order, so `append` must write exactly
// one value of the type named.
void AppendMetadata(Message& value, const std::string& document) {
    const auto entry = [&](const char* key, const char* type, const std::function<void()>& append) {
        value.Open('e', "sv").Append(std::string_view(key)).Open('v', type);
        append();
        value.Close().Close();
    };
    value.Open('a', "{sv}");
    entry("mpris:trackid", "o", [&] { value.AppendObjectPath(TrackId(document)); });
    // With no document the map still holds the track id, which is then the NoTrack path.
    if (!document.empty()) {
        entry("xesam:title", "s", [&] { value.Append(std::filesystem::path(document).filename().string()); });
    }
    value.Close();
}

// Answers with success and does nothing; the argument signature is still declared so that callers
// that pass arguments match the method.
os::bus::Method NoEffect(std::string name, std::string arguments = "") {
    return {std::move(name), std::move(arguments), "", [](Message&, Message&) { return std::optional<Error>(); }};
}

// A method of every output that `command` carries out.
template <typename Command>
os::bus::Method EveryOutput(std::string name, DaemonControl& control, Command command) {
    return {std::move(name), "", "", [&control, command](Message&, Message&) {
                std::string error;
                // Outcome takes the text by reference, so it sees what the command wrote whichever
                // argument is evaluated first.
                return Outcome(command(control, error), error);
            }};
}

os::bus::Property Constant(std::string name, std::string signature, std::function<void(Message&)> get) {
    return {std::move(name), std::move(signature), std::move(get), {}, false};
}

}  // namespace

// Folds the outputs into one player. With A empty, B paused on x.scene and C playing y.scene, the
// document is x.scene (the first shown) and the status is "Playing" (C plays).
MprisView MprisViewOf(const DaemonStatus& status) {
    MprisView view;
    bool playing = false;
    for (const OutputStatus& output : status.outputs) {
        // An output that shows nothing has no reason to be paused and so counts as playing;
        // without this skip it could turn "Paused" into "Playing".
        if (output.document.empty()) continue;
        if (view.document.empty()) view.document = output.document;
        playing = playing || output.paused == PauseReason::Playing;
        view.canGoNext = view.canGoNext || output.playlistLength > 1;
    }
    view.canPlay = !view.document.empty();
    view.playbackStatus = !view.canPlay ? "Stopped" : playing ? "Playing" : "Paused";
    view.volume = status.volumePercent / 100.0;
    return view;
}

// Seeds last_ with the present status, so the first Changed announces differences from now and not
// from an empty view. If the second interface can't be added, the service is destroyed along with
// the first, and the caller gets null.
std::unique_ptr<MprisService> MprisService::Add(os::bus::Connection& bus, DaemonControl& control, std::string& error) {
    std::unique_ptr<MprisService> service(new MprisService(control, control.Status()));
    service->root_ = os::bus::Object::Add(bus, control_bus::kMprisPath, service->RootDescription(), error);
    if (!service->root_) return nullptr;
    service->player_ = os::bus::Object::Add(bus, control_bus::kMprisPath, service->PlayerDescription(), error);
    if (!service->player_) return nullptr;
    return service;
}

os::bus::Interface MprisService::RootDescription() {
    const auto text = [](const char* value) { return [value](Message& reply) { reply.Append(std::string_view(value)); }; };
    const auto truth = [](bool value) { return [value](Message& reply) { reply.Append(value); }; };
    const auto none = [](Message& reply) { reply.Open('a', "s").Close(); };
    return {"org.mpris.MediaPlayer2",
            {NoEffect("Raise"), NoEffect("Quit")},
            {Constant("Identity", "s", text("Lumoraplay")), Constant("DesktopEntry", "s", text("lumoraplay")),
             Constant("CanQuit", "b", truth(false)), Constant("CanRaise", "b", truth(false)),
             Constant("HasTrackList", "b", truth(false)), Constant("SupportedUriSchemes", "as", none),
             Constant("SupportedMimeTypes", "as", none)},
            {}};
}

os::bus::Interface MprisService::PlayerDescription() {
    // The handlers capture the control through this local reference rather than `this`, so they
    // need the control to outlive them, not a particular service object.
    DaemonControl& control = control_;
    const auto view = [&control] { return MprisViewOf(control.Status()); };
    const auto rate = [](Message& reply) { reply.Append(1.0); };
    const auto truth = [](bool value) { return [value](Message& reply) { reply.Append(value); }; };
    // Decides once from the combined status and then applies that to every output: with one
    // playing and one paused, both end up paused instead of trading places.
    const auto playPause = [view](DaemonControl& on, std::string& error) {
        return view().playbackStatus == "Playing" ? on.Pause("", error) : on.Resume("", error);
    };
    const auto setVolume = [&control](Message& value) -> std::optional<Error> {
        double volume = 0.0;
        std::string error;
        value.Read(volume);
        // Checked before the clamp, which lets a NaN through; lround has no defined result for
        // one.
        if (std::isnan(volume)) return Error{os::bus::kInvalidArgs, "the volume is not a number"};
        // Out-of-range values are clamped rather than refused: 0.756 becomes 76 percent, 1.7
        // becomes 100 and -0.2 becomes 0.
        return Outcome(control.SetVolume(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100.0)), error), error);
    };
    return {"org.mpris.MediaPlayer2.Player",
            {EveryOutput("Play", control, [](DaemonControl& on, std::string& error) { return on.Resume("", error); }),
             EveryOutput("Pause", control, [](DaemonControl& on, std::string& error) { return on.Pause("", error); }),
             EveryOutput("Stop", control, [](DaemonControl& on, std::string& error) { return on.Pause("", error); }),
             EveryOutput("PlayPause", control, playPause),
             EveryOutput("Next", control, [](DaemonControl& on, std::string& error) { return on.Next("", error); }),
             EveryOutput("Previous", control, [](DaemonControl& on, std::string& error) { return on.Previous("", error); }),
             NoEffect("Seek", "x"), NoEffect("SetPosition", "ox"),
             {"OpenUri", "s", "", [](Message&, Message&) {
                  return std::optional<Error>(Error{"org.mpris.MediaPlayer2.Error.NotSupported",
                                                    "lumoraplay opens no URIs; lumoraplay ctl set shows a document"});
              }}},
            {{"PlaybackStatus", "s", [view](Message& reply) { reply.Append(view().playbackStatus); }},
             {"Metadata", "a{sv}", [view](Message& reply) { AppendMetadata(reply, view().document); }},
             {"Volume", "d", [view](Message& reply) { reply.Append(view().volume); }, setVolume},
             {"CanGoNext", "b", [view](Message& reply) { reply.Append(view().canGoNext); }},
             {"CanGoPrevious", "b", [view](Message& reply) { reply.Append(view().canGoNext); }},
             {"CanPlay", "b", [view](Message& reply) { reply.Append(view().canPlay); }},
             {"CanPause", "b", [view](Message& reply) { reply.Append(view().canPlay); }},
             Constant("Position", "x", [](Message& reply) { reply.Append(std::int64_t{0}); }),
             Constant("Rate", "d", rate), Constant("MinimumRate", "d", rate), Constant("MaximumRate", "d", rate),
             Constant("CanSeek", "b", truth(false)), Constant("CanControl", "b", truth(true))},
            {{"Seeked", "x"}}};
}

// Comparing the volumes as doubles is exact enough here: both come from a whole percent divided by
// 100, so equal percents give equal doubles.
void MprisService::Changed(const DaemonStatus& now) {
    const MprisView view = MprisViewOf(now);
    std::vector<std::string> changed;
    if (view.playbackStatus != last_.playbackStatus) changed.push_back("PlaybackStatus");
    if (view.document != last_.document) changed.push_back("Metadata");
    if (view.volume != last_.volume) changed.push_back("Volume");
    // CanGoPrevious is answered from canGoNext, and CanPause from canPlay, so the names of each
    // pair are announced together.
    if (view.canGoNext != last_.canGoNext) changed.insert(changed.end(), {"CanGoNext", "CanGoPrevious"});
    if (view.canPlay != last_.canPlay) changed.insert(changed.end(), {"CanPlay", "CanPause"});
    player_->EmitPropertiesChanged(changed);
    last_ = view;
}
