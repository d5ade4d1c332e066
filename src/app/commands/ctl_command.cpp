/*
 * Carries out one parsed ctl action as calls on the daemon's bus service and turns the outcome
 * into an exit status. RunCtl opens the bus and wraps it in a Client, and Carry picks the call for
 * the action. Client writes the reason for a failed bus call to the error stream as it happens, so
 * its callers merely turn a false or empty result into status 1. For status, three properties are
 * read into one ShownStatus, which is then printed as text or as JSON.
 */
#include "app/commands/ctl_command.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/desktop/daemon/control_bus_names.h"
#include "os/bus/bus_connection.h"
#include "platform/text/shown_text.h"

namespace {

namespace fs = std::filesystem;
using os::bus::Message;

// Used both when a call finds nobody behind the daemon's name and when the bus itself cannot be
// opened, so the user reads one message for the two cases.
constexpr const char* kNoDaemon = "no lumoraplay daemon is running in this session";

const os::bus::Destination kDaemon{control_bus::kName, control_bus::kPath, control_bus::kInterface};

// One output as the service's Outputs property gives it.
struct ShownOutput {
    std::string name;
    std::string document;
    std::string playlist;
    // Counts from zero. A negative value means there is no position: the text then leaves the
    // number out and the JSON gives null.
    std::int32_t position = -1;
    std::int32_t length = 0;
    bool paused = false;
    std::string state;
};

struct ShownStatus {
    std::vector<ShownOutput> outputs;
    std::int32_t volumePercent = 0;
    bool muted = false;
};

// Why a call failed, as the user reads it: the daemon's reason, or that there is no daemon.
std::string Reason(const os::bus::Error& error) {
    // The bus answers with these two names when nobody owns the daemon's name, so they mean an
    // absent daemon and not a refusal by a running one.
    if (error.name == "org.freedesktop.DBus.Error.ServiceUnknown" || error.name == "org.freedesktop.DBus.Error.NameHasNoOwner") {
        return kNoDaemon;
    }
    return "lumoraplay: " + platform::ShownText(error.message, platform::kMostShownMessageCharacters);
}

// Unpacks the array record by record. The reads must keep the order of the fields in the record's
// signature, and Exit has to leave one record before the loop can enter the next. A field that
// does not read gives up the whole list instead of returning part of it.
std::optional<std::vector<ShownOutput>> ReadOutputs(Message& value) {
    std::vector<ShownOutput> outputs;
    if (!value.Enter('a', control_bus::kOutputSignature)) return std::nullopt;
    while (value.Enter('r', control_bus::kOutputFields)) {
        ShownOutput output;
        if (!value.Read(output.name) || !value.Read(output.document) || !value.Read(output.playlist) ||
            !value.Read(output.position) || !value.Read(output.length) || !value.Read(output.paused) ||
            !value.Read(output.state) || !value.Exit()) {
            return std::nullopt;
        }
        outputs.push_back(std::move(output));
    }
    return outputs;
}

// A path under the home folder shown from "~/".
std::string Shortened(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !*home || home == std::string_view("/")) return path;
    // The slash belongs to the prefix so that only whole folder names match: with HOME=/home/u,
    // "/home/u/a.scene" becomes "~/a.scene" while "/home/user2/a.scene" stays as it is.
    const std::string prefix = std::string(home) + "/";
    return path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

std::string StatusLine(const ShownOutput& output) {
    std::string line = output.name + ": " + output.state;
    if (output.document.empty()) return line + ", nothing on show";
    line += " " + Shortened(output.document);
    if (!output.playlist.empty()) {
        line += " (" + output.playlist;
        // Positions are shown from one: position 1 in a playlist of length 5 reads "2/5".
        if (output.position >= 0) line += " " + std::to_string(output.position + 1) + "/" + std::to_string(output.length);
        line += ")";
    }
    return line;
}

// Uses the same one-based position as the text, so 1 becomes 2. A missing document, playlist or
// position is null, which keeps the keys of an output the same whatever it shows.
nlohmann::json StatusJson(const ShownStatus& status) {
    nlohmann::json outputs = nlohmann::json::array();
    for (const ShownOutput& output : status.outputs) {
        const auto text = [](const std::string& value) { return value.empty() ? nlohmann::json() : nlohmann::json(value); };
        outputs.push_back({{"name", output.name},
                           {"document", text(output.document)},
                           {"playlist", text(output.playlist)},
                           {"position", output.position >= 0 ? nlohmann::json(output.position + 1) : nlohmann::json()},
                           {"length", output.length},
                           {"paused", output.paused},
                           {"state", output.state}});
    }
    return {{"outputs", outputs}, {"volume", status.volumePercent}, {"muted", status.muted}};
}

class Client {
public:
    explicit Client(os::bus::Connection& bus, std::ostream& err) : bus_(bus), err_(err) {}

    // Calls a method of the daemon; false once it has said why it failed.
    bool Call(const std::string& member, const std::function<void(Message&)>& arguments = {}) {
        os::bus::Error error;
        if (bus_.Call(kDaemon, member, arguments, error)) return true;
        err_ << Reason(error) << '\n';
        return false;
    }

    std::optional<Message> Property(const std::string& name, const char* signature) {
        os::bus::Error error;
        std::optional<Message> value = bus_.Property(kDaemon, name, signature, error);
        if (!value) err_ << Reason(error) << '\n';
        return value;
    }

    std::optional<bool> Muted() {
        std::optional<Message> value = Property("Muted", "b");
        bool muted = false;
        if (!value) return std::nullopt;
        if (value->Read(muted)) return muted;
        err_ << "lumoraplay: the daemon's Muted could not be read\n";
        return std::nullopt;
    }

    std::optional<ShownStatus> Status() {
        ShownStatus status;
        std::optional<Message> outputs = Property("Outputs", control_bus::kOutputsSignature);
        if (!outputs) return std::nullopt;
        std::optional<std::vector<ShownOutput>> read = ReadOutputs(*outputs);
        // Each property is asked for only once the one before has arrived, so a daemon that has
        // gone is reported once and not three times.
        std::optional<Message> volume = read ? Property("Volume", "i") : std::nullopt;
        std::optional<Message> muted = volume ? Property("Muted", "b") : std::nullopt;
        if (!muted) return std::nullopt;
        if (!volume->Read(status.volumePercent) || !muted->Read(status.muted)) {
            err_ << "lumoraplay: the daemon's status could not be read\n";
            return std::nullopt;
        }
        status.outputs = std::move(*read);
        return status;
    }

private:
    os::bus::Connection& bus_;
    std::ostream& err_;
};

int PrintStatus(Client& client, bool json, std::ostream& out) {
    const std::optional<ShownStatus> status = client.Status();
    if (!status) return 1;
    if (json) {
        // Names and paths may hold bytes that are not UTF-8. With the default handler dump would
        // throw on them; here they are replaced and the object still prints.
        out << StatusJson(*status).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return 0;
    }
    for (const ShownOutput& output : status->outputs) out << platform::ShownText(StatusLine(output), platform::kMostShownMessageCharacters) << '\n';
    out << "volume " << status->volumePercent << "%" << (status->muted ? ", muted" : "") << '\n';
    return 0;
}

// A path on disk made absolute, as the daemon runs elsewhere; anything else names a playlist.
std::string TargetForDaemon(const std::string& target) {
    std::error_code failed;
    // Existence in the current folder decides: run in /home/u, an existing "../b.scene" is sent as
    // "/home/b.scene", while "night" with no such file is sent unchanged as a playlist's name.
    if (!fs::exists(target, failed)) return target;
    return fs::absolute(target, failed).lexically_normal().string();
}

int SetMuted(Client& client, const std::string& mute) {
    std::optional<bool> muted = mute == "on";
    if (mute.empty()) {
        // A bare mute needs the present state first, as the service is told a value and not to
        // turn over. If the state cannot be read, `muted` stays empty, nothing is sent and the
        // status is 1.
        muted = client.Muted();
        if (muted) muted = !*muted;
    }
    return muted && client.Call("SetMuted", [&](Message& call) { call.Append(*muted); }) ? 0 : 1;
}

int Carry(Client& client, const CtlOptions& options, std::ostream& out) {
    const auto done = [](bool called) { return called ? 0 : 1; };
    const auto onOutput = [&](const char* member) {
        return done(client.Call(member, [&](Message& call) { call.Append(options.output); }));
    };
    switch (options.action) {
        case CtlAction::Status: return PrintStatus(client, options.json, out);
        case CtlAction::Pause: return onOutput("Pause");
        case CtlAction::Resume: return onOutput("Resume");
        case CtlAction::Toggle: return onOutput("Toggle");
        case CtlAction::Next: return onOutput("Next");
        case CtlAction::Previous: return onOutput("Previous");
        case CtlAction::Set:
            return done(client.Call("Set", [&](Message& call) { call.Append(options.output).Append(TargetForDaemon(options.target)); }));
        case CtlAction::Volume:
            return done(client.Call("SetVolume", [&](Message& call) { call.Append(std::int32_t{options.volumePercent}); }));
        case CtlAction::Mute: return SetMuted(client, options.mute);
        case CtlAction::Reload: return done(client.Call("Reload"));
    }
    return 1;
}

}  // namespace

int RunCtl(const CtlOptions& options, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::unique_ptr<os::bus::Connection> bus = os::bus::Connection::Open("", error);
    if (!bus) {
        // The bus's own error text is dropped on purpose of one wording: without a bus no daemon
        // can be reached either.
        err << kNoDaemon << '\n';
        return 1;
    }
    Client client(*bus, err);
    return Carry(client, options, out);
}
