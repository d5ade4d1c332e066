#pragma once
// A private session bus for tests: a dbus-daemon of its own, in its own process group, stopped
// (with everything it started) when the object goes. Programs reach it through ForPrograms(),
// services in the test process through Address().

#include <sys/types.h>

#include <string>

#include "support/program_run.h"

namespace test_support {

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool Ready() const { return !address_.empty(); }
    const std::string& Address() const { return address_; }
    // DBUS_SESSION_BUS_ADDRESS naming this bus.
    Environment ForPrograms() const { return {{"DBUS_SESSION_BUS_ADDRESS", address_}}; }

private:
    std::string address_;
    pid_t daemon_ = -1;
};

}  // namespace test_support
