#pragma once
// The services the idle rules (idle_policy.h) listen to, on the system bus (UPower's OnBattery
// and its display device's Percentage, the power profile, logind's session LockedHint and
// IdleHint and its PrepareForSleep) and on the session bus (the screensaver interface's
// ActiveChanged, every other MPRIS player's PlaybackStatus). A service that is not there leaves
// its rule off, said once; nothing fails. UPower, the power profiles and the players are followed
// from when they start, whenever that is.
//
//   The owner waits on Fds() with its own and calls Follow() each turn: Follow takes what has
//   arrived without waiting and reads again the properties of the services that announced a
//   change.

#include <poll.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "app/desktop/idle_policy.h"
#include "os/bus/bus_connection.h"

class IdleWatch {
public:
    // Watches what `rules` need; says on `notes` (when not null) each rule that is off and why.
    IdleWatch(const IdleRules& rules, std::ostream* notes);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    // The bus connections' descriptors, with the events each waits for.
    std::vector<pollfd> Fds() const;
    // Takes the news; true when the state changed.
    bool Follow();
    const IdleState& State() const { return state_; }

    // One watched service: how it reads its part of the state again.
    struct Source {
        std::function<void(IdleWatch&)> read;
        bool onSystemBus = false;  // else on the session bus
        bool stale = true;
    };

private:
    Source& AddSource(bool onSystemBus, std::function<void(IdleWatch&)> read);
    void Watch(os::bus::Connection& bus, const std::string& rule, Source& source);
    void StartSystem(const IdleRules& rules);
    void StartSession(const IdleRules& rules);
    void Note(const std::string& line);
    // Takes what has arrived on both buses; true when a source is stale since.
    bool DispatchBoth();

    std::ostream* notes_;
    std::unique_ptr<os::bus::Connection> system_;
    std::unique_ptr<os::bus::Connection> session_;
    std::vector<std::unique_ptr<Source>> sources_;
    IdleState state_;
    bool sessionIdle_ = false;      // logind's idle hint
    bool screenSaverActive_ = false;  // the screensaver interface's
};
