#include "app/desktop/autostart.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/file_io.h"
#include "platform/text/shown_text.h"

namespace {

// Set and absolute, as the base directory conventions require; otherwise unusable.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string ConfigHome() {
    if (std::string home = AbsoluteVariable("XDG_CONFIG_HOME"); !home.empty()) return home;
    const std::string home = AbsoluteVariable("HOME");
    return home.empty() ? std::string() : home + "/.config";
}

}  // namespace

std::string WriteAutostartEntry(const std::string& fileName, const std::string& entry, std::string& error) {
    const std::string config = ConfigHome();
    if (config.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME names a directory for the autostart entry";
        return {};
    }
    const std::filesystem::path directory = std::filesystem::path(config) / "autostart";
    std::error_code failure;
    std::filesystem::create_directories(directory, failure);
    if (failure) {
        error = "cannot create " + platform::ShownText(directory.string()) + ": " + failure.message();
        return {};
    }
    const std::string path = (directory / fileName).string();
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size());
    return platform::WriteWholeFile(path, bytes, error) ? path : std::string();
}

std::string AbsolutePath(const std::string& path) {
    std::error_code failure;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failure);
    return failure ? std::string() : absolute.lexically_normal().string();
}
