#pragma once
// A connection to a D-Bus message bus (sd-bus), for a service dispatched from its owner's poll
// loop and for a client's calls.
//
//   A service polls Fd() for Events() and calls Dispatch() when it is ready: Dispatch handles
//   every message that has arrived and returns without waiting. A client's Call waits for its
//   reply, up to the connection's call timeout (sd-bus's 25 s unless SetCallTimeout says less).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/bus/bus_message.h"

struct sd_bus;

namespace os::bus {

// A D-Bus error: its name ("org.freedesktop.DBus.Error.ServiceUnknown") and its text.
struct Error {
    std::string name;
    std::string message;
};

// Where a call goes.
struct Destination {
    std::string service;  // a bus name
    std::string path;
    std::string interface;
};

enum class NameRequest { Owned, Taken, Failed };

class Connection {
public:
    // The session bus of this process's environment (DBUS_SESSION_BUS_ADDRESS), or the bus at
    // `address` when it is not empty. Nothing, with the reason in `error`, when it cannot connect.
    static std::unique_ptr<Connection> Open(const std::string& address, std::string& error);
    // The system bus (DBUS_SYSTEM_BUS_ADDRESS, or the system's own).
    static std::unique_ptr<Connection> OpenSystem(std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sd_bus* Raw() const { return bus_; }

    int Fd() const;
    // The poll events Fd waits for: POLLIN, and POLLOUT while messages wait to be sent.
    short Events() const;
    // How long a Call or Property waits for its reply before it fails.
    void SetCallTimeout(std::chrono::milliseconds timeout);
    // Handles every message that has arrived; false (with the reason) when the bus is gone.
    bool Dispatch(std::string& error);

    // Asks for a well-known name; Taken when another connection owns it.
    NameRequest RequestName(const std::string& name, std::string& error);

    // Calls `member` with the arguments `arguments` appends; the reply, or nothing with the error.
    std::optional<Message> Call(const Destination& to, const std::string& member,
                                const std::function<void(Message&)>& arguments, Error& error);
    // A property's value, entered: the caller reads it with the property's signature.
    std::optional<Message> Property(const Destination& of, const std::string& name, const char* signature, Error& error);

    // Calls `handler` with each message the match rule `rule` picks ("type='signal',..."), from
    // Dispatch, for as long as the connection lives; false (with the reason) when the bus refuses.
    bool Match(const std::string& rule, std::function<void(Message&)> handler, std::string& error);

private:
    Connection(sd_bus* bus, std::string name);

    struct Subscription;

    sd_bus* bus_ = nullptr;
    std::string name_;  // for messages: "the session bus", "the system bus"
    std::vector<std::unique_ptr<Subscription>> subscriptions_;
};

// The text for a negative errno from sd-bus.
std::string ErrnoText(int negativeErrno);

}  // namespace os::bus
