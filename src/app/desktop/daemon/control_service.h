#pragma once
// The daemon's control on the session bus (control_bus_names.h) and its media-player interface,
// on one connection dispatched from the daemon's own loop: poll Fd() for Events() and call
// Dispatch() when it is ready; nothing here waits. Every call reaches the daemon through
// DaemonControl on that thread; what it refuses is answered with org.lumoraplay.Daemon1.Error.Refused
// and its reason, a call with wrong types with org.freedesktop.DBus.Error.InvalidArgs.

#include <memory>
#include <string>

#include "app/desktop/daemon/daemon_control.h"
#include "app/desktop/daemon/mpris_service.h"
#include "os/bus/bus_connection.h"
#include "os/bus/bus_object.h"

class ControlService {
public:
    // Connects to the session bus (or to the bus at `address` when it is not empty), puts the
    // control and the media-player objects on it and takes their names. Nothing, with the reason
    // in `error`, when it cannot: "another lumoraplay daemon owns org.lumoraplay.Daemon on this bus".
    static std::unique_ptr<ControlService> Start(DaemonControl& control, const std::string& address, std::string& error);
    ~ControlService();
    ControlService(const ControlService&) = delete;
    ControlService& operator=(const ControlService&) = delete;

    int Fd() const { return bus_->Fd(); }
    short Events() const { return bus_->Events(); }
    // Handles every call that has arrived; false, with the reason, when the bus has gone.
    bool Dispatch(std::string& error) { return bus_->Dispatch(error); }

private:
    ControlService(DaemonControl& control, std::unique_ptr<os::bus::Connection> bus);

    os::bus::Interface Description();
    // Announces the properties that differ from the last status seen.
    void Changed();

    DaemonControl& control_;
    std::unique_ptr<os::bus::Connection> bus_;
    std::unique_ptr<os::bus::Object> object_;
    std::unique_ptr<MprisService> mpris_;
    DaemonStatus last_;
};
