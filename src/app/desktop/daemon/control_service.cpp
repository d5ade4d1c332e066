/*
 * Translates bus calls into DaemonControl calls and the daemon's changes into bus signals. Start
 * builds the service in a fixed order: connection, control object, media-player object, names,
 * then the change listener. From there a method handler reads its arguments, calls the control and
 * turns a refusal into an error reply, while property getters ask the control for a fresh status.
 * Changed works the other way, comparing a new status with the last one kept to decide what to
 * announce.
 */
#include "app/desktop/daemon/control_service.h"

#include <optional>
#include <utility>

#include "app/desktop/daemon/control_bus_names.h"

namespace {

using os::bus::Error;
using os::bus::Message;
using OutputCommand = bool (DaemonControl::*)(std::string_view output, std::string& error);

// `error` is a reference, read only after the command passed as `done` has run, so callers can
// fill it within the same argument list.
std::optional<Error> Outcome(bool done, const std::string& error) {
    if (done) return std::nullopt;
    return Error{control_bus::kRefused, error};
}

void AppendOutputs(Message& value, const std::vector<OutputStatus>& outputs) {
    value.Open('a', control_bus::kOutputSignature);
    for (const OutputStatus& output : outputs) {
        // The appends must follow kOutputFields, "sssiibs": three strings, two 32-bit integers, a
        // boolean and a string. The boolean is true for every reason but Playing, so a covered
        // output sends true with "paused: covered".
        value.Open('r', control_bus::kOutputFields)
            .Append(output.name)
            .Append(output.document)
            .Append(output.playlist)
            .Append(std::int32_t{output.playlistPosition})
            .Append(std::int32_t{output.playlistLength})
            .Append(output.paused != PauseReason::Playing)
            .Append(StateText(output))
            .Close();
    }
    value.Close();
}

// A method taking an output's name ("" for every output) that `command` carries out.
os::bus::Method OutputMethod(DaemonControl& control, std::string name, OutputCommand command) {
    // The handler keeps a reference to `control`, which must outlive the object this method is put
    // on. The member pointer is copied, so one handler body serves all five output commands.
    return {std::move(name), "s", "", [&control, command](Message& call, Message&) {
                std::string output;
                std::string error;
                call.Read(output);
                return Outcome((control.*command)(output, error), error);
            }};
}

// The other methods. sd-bus checks the arguments against the signature before a handler runs, so
// every Read succeeds.
os::bus::Method SetMethod(DaemonControl& control) {
    return {"Set", "ss", "", [&control](Message& call, Message&) {
                std::string output;
                std::string target;
                std::string error;
                call.Read(output);
                call.Read(target);
                // The optional is spelled out because both returns of the lambda must have the
                // same type for it to be deduced.
                if (target.empty()) return std::optional<Error>(Error{os::bus::kInvalidArgs, "Set needs a document or a playlist's name"});
                return Outcome(control.Set(output, target, error), error);
            }};
}

os::bus::Method SetVolumeMethod(DaemonControl& control) {
    return {"SetVolume", "i", "", [&control](Message& call, Message&) {
                std::int32_t percent = 0;
                std::string error;
                call.Read(percent);
                // Both ends are allowed: 0 and 100 pass, while -1 and 101 are answered here as
                // invalid arguments and never reach the control.
                if (percent < 0 || percent > 100) {
                    return std::optional<Error>(
                        Error{os::bus::kInvalidArgs, "volume " + std::to_string(percent) + " is out of range: 0 to 100"});
                }
                return Outcome(control.SetVolume(percent, error), error);
            }};
}

os::bus::Method SetMutedMethod(DaemonControl& control) {
    return {"SetMuted", "b", "", [&control](Message& call, Message&) {
                bool muted = false;
                std::string error;
                call.Read(muted);
                return Outcome(control.SetMuted(muted, error), error);
            }};
}

os::bus::Method ReloadMethod(DaemonControl& control) {
    return {"Reload", "", "", [&control](Message&, Message&) {
                std::string error;
                return Outcome(control.Reload(error), error);
            }};
}

}  // namespace

// Starting from the current status means the first Changed announces only what differs from it.
ControlService::ControlService(DaemonControl& control, std::unique_ptr<os::bus::Connection> bus)
    : control_(control), bus_(std::move(bus)), last_(control.Status()) {}

// The listener holds a raw pointer to this service, so it is dropped before the members go. They
// then go in reverse order, the two objects before the connection they were added to. This also
// runs when Start gives up after making the service.
ControlService::~ControlService() { control_.OnChange({}); }

std::unique_ptr<ControlService> ControlService::Start(DaemonControl& control, const std::string& address, std::string& error) {
    std::unique_ptr<os::bus::Connection> bus = os::bus::Connection::Open(address, error);
    if (!bus) return nullptr;
    std::unique_ptr<ControlService> service(new ControlService(control, std::move(bus)));
    // The objects go on the bus before the names are requested, so a client that finds a name also
    // finds its object.
    service->object_ = os::bus::Object::Add(*service->bus_, control_bus::kPath, service->Description(), error);
    if (!service->object_) return nullptr;
    service->mpris_ = MprisService::Add(*service->bus_, control, error);
    if (!service->mpris_) return nullptr;
    for (const auto& [name, owner] : {std::pair{control_bus::kName, "another lumoraplay daemon"},
                                      std::pair{control_bus::kMprisName, "another program"}}) {
        // The daemon's own name comes first, so a second daemon is told about the first rather
        // than about the media-player name. Any result but Owned ends the start.
        const os::bus::NameRequest request = service->bus_->RequestName(name, error);
        if (request == os::bus::NameRequest::Taken) error = std::string(owner) + " owns " + name + " on this bus";
        if (request != os::bus::NameRequest::Owned) return nullptr;
    }
    // Set last because Changed uses object_ and mpris_ without checking them. The raw pointer
    // stays good when the unique_ptr is returned, as only ownership moves.
    control.OnChange([raw = service.get()] { raw->Changed(); });
    return service;
}

os::bus::Interface ControlService::Description() {
    // A local reference lets the getters capture the control itself rather than this service.
    DaemonControl& control = control_;
    return {control_bus::kInterface,
            {OutputMethod(control, "Pause", &DaemonControl::Pause), OutputMethod(control, "Resume", &DaemonControl::Resume),
             OutputMethod(control, "Toggle", &DaemonControl::Toggle), OutputMethod(control, "Next", &DaemonControl::Next),
             OutputMethod(control, "Previous", &DaemonControl::Previous), SetMethod(control), SetVolumeMethod(control),
             SetMutedMethod(control), ReloadMethod(control)},
            {{"Outputs", control_bus::kOutputsSignature, [&control](Message& value) { AppendOutputs(value, control.Status().outputs); }},
             {"Volume", "i", [&control](Message& value) { value.Append(std::int32_t{control.Status().volumePercent}); }},
             {"Muted", "b", [&control](Message& value) { value.Append(control.Status().muted); }}},
            {}};
}

// Volume going from 100 to 40 with all else equal gives just "Volume". Outputs are compared whole,
// so a new idle rule on an already paused output counts as a change too.
void ControlService::Changed() {
    const DaemonStatus now = control_.Status();
    std::vector<std::string> changed;
    if (now.outputs != last_.outputs) changed.push_back("Outputs");
    if (now.volumePercent != last_.volumePercent) changed.push_back("Volume");
    if (now.muted != last_.muted) changed.push_back("Muted");
    object_->EmitPropertiesChanged(changed);
    // The media-player side gets the whole status, even when the list above is empty.
    mpris_->Changed(now);
    last_ = now;
}
