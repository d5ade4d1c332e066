#include "platform/resources/executable_path.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExecutablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink(kOwnExecutableFile, error);
    return error ? std::string() : path.string();
}

std::string ExecutableDirectory() {
    const std::string path = ExecutablePath();
    return path.empty() ? std::string() : std::filesystem::path(path).parent_path().string();
}

}  // namespace platform
