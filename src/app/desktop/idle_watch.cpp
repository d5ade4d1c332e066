/*
 * Keeps an IdleState up to date from D-Bus. Signals about properties and name owners only mark a
 * Source stale; Follow dispatches both buses and runs the read of each stale source, which writes
 * its part of the state. Sleep and screensaver signals carry their value, so their handlers store
 * it directly. A new source starts stale, which makes the constructor's Follow do the first
 * reading. When a bus fails, its sources go with it, since their reads use that connection.
 */
#include "app/desktop/idle_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using os::bus::Connection;
using os::bus::Destination;
using os::bus::Message;

const Destination kUPower{"org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower"};
const Destination kDisplayDevice{"org.freedesktop.UPower", "/org/freedesktop/UPower/devices/DisplayDevice",
                                 "org.freedesktop.UPower.Device"};
// power-profiles-daemon under its first name and under the one it has since.
const Destination kPowerProfiles[] = {
    {"net.hadess.PowerProfiles", "/net/hadess/PowerProfiles", "net.hadess.PowerProfiles"},
    {"org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles", "org.freedesktop.UPower.PowerProfiles"},
};
const Destination kLogind{"org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager"};
const Destination kScreenSaver{"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"};
const Destination kBusDaemon{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
constexpr const char* kMprisPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kOwnMprisName = "org.mpris.MediaPlayer2.lumoraplay";
constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";
constexpr int kMostRoundsATurn = 4;
// The reads are made between two frames: a service that has not answered by then (hung, or still
// being started) counts as saying nothing, and is read again at its next change.
constexpr std::chrono::milliseconds kReadTimeout{500};

// No arg0 is given, so a change on any interface at this path matches; the source then reads its
// own properties again.
std::string ChangesOf(const std::string& service, const std::string& path) {
    return "type='signal',sender='" + service + "',path='" + path +
           "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'";
}

// A service coming, going or changing hands on the bus.
std::string OwnerChangesOf(const std::string& service) {
    return "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='" + service + "'";
}

// A failed call and a reply that cannot be read both give nullopt. Callers may compare the result
// with a string directly, as an empty optional equals none, or fall back with value_or.
template <class Value>
std::optional<Value> ReadProperty(Connection& bus, const Destination& of, const std::string& name, const char* signature) {
    os::bus::Error error;
    std::optional<Message> reply = bus.Property(of, name, signature, error);
    Value value{};
    if (!reply || !reply->Read(value)) return std::nullopt;
    return value;
}

// Ours, under the name itself or one with an instance suffix.
bool IsOwnPlayer(const std::string& name) {
    // The added dot keeps longer names apart: "lumoraplay.two" after the prefix is ours,
    // "lumoraplayer" is not.
    const std::string own = kOwnMprisName;
    return name == own || name.rfind(own + ".", 0) == 0;
}

// Asks the players one after another and stops at the first that plays, so a playing one late in
// the list costs a call for each before it. A failed ListNames counts as nobody playing.
bool AnyOtherPlayerPlaying(Connection& bus) {
    os::bus::Error error;
    std::optional<Message> names = bus.Call(kBusDaemon, "ListNames", {}, error);
    if (!names || !names->Enter('a', "s")) return false;
    std::string name;
    while (names->Read(name)) {
        if (name.rfind(kMprisPrefix, 0) != 0 || IsOwnPlayer(name)) continue;
        const Destination player{name, kMprisPath, "org.mpris.MediaPlayer2.Player"};
        if (ReadProperty<std::string>(bus, player, "PlaybackStatus", "s") == "Playing") return true;
    }
    return false;
}

// The path of this process's logind session: XDG_SESSION_ID's, else the one logind finds itself.
std::string SessionPath(Connection& bus) {
    const char* id = std::getenv("XDG_SESSION_ID");
    if (id == nullptr || *id == '\0') return "/org/freedesktop/login1/session/auto";
    os::bus::Error error;
    std::optional<Message> reply = bus.Call(kLogind, "GetSession", [&](Message& call) { call.Append(std::string_view(id)); }, error);
    std::string path;
    if (!reply || !reply->ReadObjectPath(path)) return "/org/freedesktop/login1/session/auto";
    return path;
}

}  // namespace

// Follow comes last, once the sources are registered, so State() holds a first reading when the
// constructor returns. Some handlers keep this object's address, so it must stay where it was
// built.
IdleWatch::IdleWatch(const IdleRules& rules, std::ostream* notes) : notes_(notes) {
    StartSystem(rules);
    StartSession(rules);
    Follow();
}

IdleWatch::~IdleWatch() = default;

void IdleWatch::Note(const std::string& line) {
    if (notes_ != nullptr) *notes_ << "lumoraplay: " << line << '\n';
}

// Each Source has its own allocation, so the reference returned here, which Watch's handlers keep,
// stays valid while sources_ grows.
IdleWatch::Source& IdleWatch::AddSource(bool onSystemBus, std::function<void(IdleWatch&)> read) {
    return *sources_.emplace_back(std::make_unique<Source>(Source{std::move(read), onSystemBus}));
}

void IdleWatch::Watch(Connection& bus, const std::string& rule, Source& source) {
    std::string error;
    // The handler makes no bus call of its own, which would run in the middle of Dispatch; the
    // reading is left to Follow. Several signals in one dispatch thus cost one read.
    if (!bus.Match(rule, [&source](Message&) { source.stale = true; }, error)) Note("cannot follow " + rule + ": " + error);
}

void IdleWatch::StartSystem(const IdleRules& rules) {
    std::string error;
    system_ = Connection::OpenSystem(error);
    if (!system_) {
        Note("no system bus (" + error + "): the battery, power-profile, lock and sleep rules are off");
        return;
    }
    Connection& bus = *system_;
    bus.SetCallTimeout(kReadTimeout);
    if (rules.onBattery != BatteryRule::Ignore) {
        Source& source = AddSource(true, [](IdleWatch& watch) {
            // Without an answer the machine counts as not on battery, while the charge stays
            // unknown rather than zero.
            watch.state_.onBattery = ReadProperty<bool>(*watch.system_, kUPower, "OnBattery", "b").value_or(false);
            watch.state_.batteryPercent = ReadProperty<double>(*watch.system_, kDisplayDevice, "Percentage", "d");
        });
        Watch(bus, ChangesOf(kUPower.service, kUPower.path), source);
        Watch(bus, ChangesOf(kDisplayDevice.service, kDisplayDevice.path), source);
        // When UPower leaves the bus, this marks the source, and a read that then fails puts
        // onBattery back to false.
        Watch(bus, OwnerChangesOf(kUPower.service), source);
        if (!ReadProperty<bool>(bus, kUPower, "OnBattery", "b")) Note("no UPower on the system bus: the battery rule is off until it starts");
    }
    if (rules.pauseInPowerSaver) {
        // Either name, whichever the machine has, now or once it starts.
        Source& source = AddSource(true, [](IdleWatch& watch) {
            watch.state_.powerSaver = std::any_of(std::begin(kPowerProfiles), std::end(kPowerProfiles), [&](const Destination& profiles) {
                return ReadProperty<std::string>(*watch.system_, profiles, "ActiveProfile", "s") == "power-saver";
            });
        });
        bool found = false;
        for (const Destination& profiles : kPowerProfiles) {
            // Both names are matched even once one has answered; found skips only the reading.
            Watch(bus, ChangesOf(profiles.service, profiles.path), source);
            Watch(bus, OwnerChangesOf(profiles.service), source);
            found = found || ReadProperty<std::string>(bus, profiles, "ActiveProfile", "s");
        }
        if (!found) Note("no power profiles on the system bus: the power-saver rule is off until they start");
    }
    // The value of IdleAction is not used: a reply shows that logind is there.
    if (!ReadProperty<std::string>(bus, kLogind, "IdleAction", "s")) {
        Note("no logind on the system bus: the lock and sleep rules are off");
        return;
    }
    std::string sleepError;
    // Followed whatever the rules say, ahead of the pauseWhenLocked return, since DecideIdle
    // pauses for sleep unconditionally.
    const bool followsSleep = bus.Match(
        "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
        "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'",
        [this](Message& signal) {
            bool asleep = false;
            if (signal.Read(asleep)) state_.asleep = asleep;
        },
        sleepError);
    if (!followsSleep) Note("cannot follow logind's sleep: " + sleepError);
    if (!rules.pauseWhenLocked) return;
    const Destination session{kLogind.service, SessionPath(bus), "org.freedesktop.login1.Session"};
    // The destination is captured by copy because the read outlives this function. IdleHint goes
    // to sessionIdle_, which Follow combines with the screensaver's flag.
    Source& source = AddSource(true, [session](IdleWatch& watch) {
        watch.state_.locked = ReadProperty<bool>(*watch.system_, session, "LockedHint", "b").value_or(false);
        watch.sessionIdle_ = ReadProperty<bool>(*watch.system_, session, "IdleHint", "b").value_or(false);
    });
    Watch(bus, ChangesOf(session.service, session.path), source);
}

void IdleWatch::StartSession(const IdleRules& rules) {
    if (!rules.pauseWhenLocked && !rules.fadeForOtherPlayers) return;
    std::string error;
    session_ = Connection::Open("", error);
    if (!session_) {
        Note("no session bus (" + error + "): the screensaver and other-player rules are off");
        return;
    }
    Connection& bus = *session_;
    bus.SetCallTimeout(kReadTimeout);
    if (rules.pauseWhenLocked) {
        os::bus::Error ignored;  // no screensaver service: nothing blanks through it
        // The signal tells only changes, so a screensaver that is already active is found by
        // asking once. No reply leaves the flag false.
        std::optional<Message> reply = bus.Call(kScreenSaver, "GetActive", {}, ignored);
        bool active = false;
        screenSaverActive_ = reply && reply->Read(active) && active;
        // The signal carries the new state: no read again.
        std::string matchError;
        const bool follows = bus.Match(
            "type='signal',interface='org.freedesktop.ScreenSaver',member='ActiveChanged'",
            [this](Message& signal) {
                bool now = false;
                if (signal.Read(now)) screenSaverActive_ = now;
            },
            matchError);
        if (!follows) Note("cannot follow the screensaver: " + matchError);
    }
    if (rules.fadeForOtherPlayers) {
        Source& source = AddSource(false, [](IdleWatch& watch) {
            watch.state_.otherPlayerPlaying = AnyOtherPlayerPlaying(*watch.session_);
        });
        // The players share this path and the rule names no sender, so one source serves them all,
        // including those that start later. Our own changes mark it too, and the read then skips
        // our name.
        Watch(bus, "type='signal',path='" + std::string(kMprisPath) +
                       "',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged'",
              source);
        // Catches a player that quits while playing: its name is gone from ListNames, so it no
        // longer keeps the music faded.
        Watch(bus, "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0namespace='org.mpris.MediaPlayer2'",
              source);
    }
}

std::vector<pollfd> IdleWatch::Fds() const {
    std::vector<pollfd> fds;
    for (const Connection* bus : {system_.get(), session_.get()}) {
        if (bus != nullptr) fds.push_back(pollfd{bus->Fd(), bus->Events(), 0});
    }
    return fds;
}

bool IdleWatch::Follow() {
    const IdleState before = state_;
    // A read's reply may come after signals, which the next dispatch takes: until none is left,
    // so that the wait that follows sees every message still to come on the descriptors. A
    // service that never stops announcing changes is followed a few rounds a turn, no more.
    for (int round = 0; round < kMostRoundsATurn && DispatchBoth(); ++round) {
        for (const auto& source : sources_) {
            if (!source->stale) continue;
            // Cleared before the read, so that a mark made during it would survive to the next
            // round.
            source->stale = false;
            source->read(*this);
        }
    }
    // Computed whether or not a source was read, since the screensaver's handler changes its flag
    // without marking one. Either flag is enough, so one clearing does not hide the other.
    state_.idle = sessionIdle_ || screenSaverActive_;
    return state_ != before;
}

bool IdleWatch::DispatchBoth() {
    for (std::unique_ptr<Connection>* bus : {&system_, &session_}) {
        std::string error;
        if (*bus && !(*bus)->Dispatch(error)) {
            Note(error + "; its rules are off");
            const bool system = bus == &system_;
            // The reads dereference the connection, so its sources leave before it is reset; a
            // stale one left behind would use a null pointer in Follow. Fds and later dispatches
            // skip the null bus.
            std::erase_if(sources_, [system](const std::unique_ptr<Source>& source) { return source->onSystemBus == system; });
            bus->reset();
        }
    }
    // Looks at all remaining sources, not just those marked by this dispatch, so a newly added one
    // is read even when no signal has come.
    return std::any_of(sources_.begin(), sources_.end(), [](const std::unique_ptr<Source>& source) { return source->stale; });
}
