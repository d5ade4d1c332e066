#pragma once
// Where the running executable is.

#include <string>

namespace platform {

// The running executable's file, readable even when it has since been replaced or deleted.
inline constexpr const char* kOwnExecutableFile = "/proc/self/exe";

// The running executable's absolute path, or empty when the system does not say.
std::string ExecutablePath();

// The directory that holds the running executable, or empty when the system does not say.
std::string ExecutableDirectory();

}  // namespace platform
