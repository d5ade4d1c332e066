/*
 * Runs a dbusmock service as a child process and talks to it by starting gdbus once for each call.
 * The constructor launches the mock and then polls the bus until the wanted name has an owner;
 * Call then addresses that same name.
 */
#include "support/bus_mock.h"

#include <gtest/gtest.h>

#include "support/screen_poll.h"

namespace test_support {
namespace {

// gdbus on the bus at `address`, calling `method` of `object` at `name`.
ProgramResult GdbusCall(const std::string& address, const std::string& name, const std::string& object,
                        const std::string& method, const std::vector<std::string>& arguments) {
    // The method's arguments must follow the options, one GVariant text each.
    std::vector<std::string> command = {"call", "--address", address, "--dest", name, "--object-path", object, "--method", method};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram("/usr/bin/gdbus", command, {}, std::chrono::seconds(20));
}

}  // namespace

BusMock::BusMock(const std::string& busAddress, std::vector<std::string> identity, const std::string& owns,
                 const std::string& log)
    : address_(busAddress), name_(owns) {
    // setsid: its own process group; the Debian interpreter, which has the dbusmock module.
    std::vector<std::string> command = {"/usr/bin/python3", "-m", "dbusmock", "--session", "--logfile", log};
    command.insert(command.end(), identity.begin(), identity.end());
    // Both bus variables point at the private bus, so the mock finds it whichever of the two it
    // asks for.
    mock_ = std::make_unique<RunningProgram>("/usr/bin/setsid", command,
                                             Environment{{"DBUS_SESSION_BUS_ADDRESS", busAddress}, {"DBUS_SYSTEM_BUS_ADDRESS", busAddress}});
    // A failed gdbus call prints no "true" and so counts as not yet. If the name never appears,
    // ready_ is false and the test has to look at Ready().
    ready_ = PollUntilTrue([&] {
        return GdbusCall(address_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", {name_})
                   .out.find("true") != std::string::npos;
    });
}

::testing::AssertionResult BusMock::Call(const std::string& object, const std::string& method,
                                         const std::vector<std::string>& arguments) const {
    // gdbus exits with a non-zero status when the call returns an error, and its error output
    // becomes the failure text.
    const ProgramResult result = GdbusCall(address_, name_, object, method, arguments);
    if (result.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << method << " on " << name_ << object << ": " << result.err;
}

}  // namespace test_support
