#pragma once
// One interface of an object a service puts on the bus: its methods, properties and signals as
// data, turned into one sd-bus vtable that lives as long as the object.
//
//   sd-bus checks a call's arguments against the method's signature before its handler runs: a
//   call with other types is answered with org.freedesktop.DBus.Error.InvalidArgs. A handler
//   reads its arguments, appends its results to the reply and gives no failure, or gives the
//   error the caller receives instead. Properties marked as changing are announced with
//   PropertiesChanged when the owner calls EmitPropertiesChanged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "os/bus/bus_connection.h"
#include "os/bus/bus_message.h"

struct sd_bus_slot;
struct sd_bus_vtable;

namespace os::bus {

// The error sd-bus answers a call with when its arguments make no sense.
inline constexpr const char* kInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";

struct Method {
    std::string name;
    std::string arguments;  // signature
    std::string results;    // signature
    std::function<std::optional<Error>(Message& call, Message& reply)> handler;
};

struct Property {
    std::string name;
    std::string signature;
    std::function<void(Message& value)> get;
    std::function<std::optional<Error>(Message& value)> set = {};  // empty: read-only
    bool emitsChange = true;                                       // false: constant
};

struct Signal {
    std::string name;
    std::string signature;
};

struct Interface {
    std::string name;
    std::vector<Method> methods;
    std::vector<Property> properties;
    std::vector<Signal> signals;
};

class Object {
public:
    // Puts `interface` on `bus` at `path`; nothing, with the reason in `error`, when sd-bus refuses.
    static std::unique_ptr<Object> Add(Connection& bus, const std::string& path, Interface interface, std::string& error);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Path() const { return path_; }
    // Announces new values of these properties; false when the bus refuses the signal.
    bool EmitPropertiesChanged(const std::vector<std::string>& names);

private:
    Object(Connection& bus, std::string path, Interface interface);

    Connection& bus_;
    std::string path_;
    Interface interface_;
    std::vector<const void*> entries_;  // the method or property each vtable row stands for
    std::vector<sd_bus_vtable> vtable_;
    sd_bus_slot* slot_ = nullptr;
};

}  // namespace os::bus
