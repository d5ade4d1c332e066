#pragma once
// A service played by python-dbusmock on a private bus (session_bus.h): from one of its templates
// ("upower", "logind", "power_profiles_daemon") or as a bare object with a name, a path and an
// interface, in its own process group and stopped with the object. Tests drive it through its
// org.freedesktop.DBus.Mock methods (UpdateProperties, EmitSignal, AddProperty...), called with
// gdbus in GVariant text.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace test_support {

class BusMock {
public:
    // `identity`: {"--template", NAME} or {NAME, PATH, INTERFACE}; `owns` the bus name it takes,
    // waited for; `log` where dbusmock writes the calls it had.
    BusMock(const std::string& busAddress, std::vector<std::string> identity, const std::string& owns,
            const std::string& log);

    bool Ready() const { return ready_; }
    // Calls `method` ("org.freedesktop.DBus.Mock.UpdateProperties") on `object` of the mocked
    // service with these GVariant texts; true when it answered without error.
    ::testing::AssertionResult Call(const std::string& object, const std::string& method,
                                    const std::vector<std::string>& arguments) const;

private:
    std::string address_;
    std::string name_;
    std::unique_ptr<RunningProgram> mock_;
    bool ready_ = false;
};

}  // namespace test_support
