#include "platform/files/private_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text/shown_text.h"

namespace platform {
namespace {

bool IsAbsoluteDirectory(const char* path, struct stat& info) {
    return path != nullptr && path[0] == '/' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's runtime directory is taken only when it is what it claims to be: ours alone.
bool UsableRuntimeDirectory(const char* path) {
    struct stat info {};
    return IsAbsoluteDirectory(path, info) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0 &&
           ::access(path, W_OK | X_OK) == 0;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// The directory the private directory is made in.
std::string BaseDirectory() {
    if (const char* runtime = ::getenv("XDG_RUNTIME_DIR"); UsableRuntimeDirectory(runtime)) {
        return WithoutTrailingSlashes(runtime);
    }
    struct stat info {};
    if (const char* temporary = ::getenv("TMPDIR"); IsAbsoluteDirectory(temporary, info)) {
        return WithoutTrailingSlashes(temporary);
    }
    return "/tmp";
}

std::string Reason(const std::string& path) {
    const int failure = errno;
    return ShownText(path) + ": " + std::strerror(failure);
}

bool WriteAll(int descriptor, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;  // a write that makes no progress would never end
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::unique_ptr<PrivateDirectory> PrivateDirectory::Create(std::string_view prefix, std::string& error) {
    const std::string leaf = std::string(prefix) + "XXXXXX";
    if (!IsPlainFileName(leaf)) {
        error = "not a plain directory name: " + ShownText(leaf);
        return nullptr;
    }
    std::string path = BaseDirectory() + "/" + leaf;
    if (::mkdtemp(path.data()) == nullptr) {  // a fresh name, made with mode 0700
        error = Reason(path);
        return nullptr;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        error = Reason(path);
        ::rmdir(path.c_str());
        return nullptr;
    }
    return std::unique_ptr<PrivateDirectory>(new PrivateDirectory(std::move(path), descriptor));
}

PrivateDirectory::~PrivateDirectory() {
    for (const std::string& name : files_) ::unlinkat(descriptor_, name.c_str(), 0);
    ::close(descriptor_);
    ::rmdir(path_.c_str());
}

std::optional<std::string> PrivateDirectory::WriteNewFile(std::string_view name, std::span<const std::uint8_t> bytes,
                                                          std::string& error) {
    const std::string leaf(name);
    const std::string path = path_ + "/" + leaf;
    if (!IsPlainFileName(name)) {
        error = "not a plain file name: \"" + ShownText(leaf) + "\"";
        return std::nullopt;
    }
    const int file = ::openat(descriptor_, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) {
        error = Reason(path);
        return std::nullopt;
    }
    bool written = WriteAll(file, bytes);
    int failure = errno;
    if (::close(file) != 0 && written) {
        written = false;
        failure = errno;
    }
    if (!written) {
        ::unlinkat(descriptor_, leaf.c_str(), 0);
        error = ShownText(path) + ": " + std::strerror(failure);
        return std::nullopt;
    }
    files_.push_back(leaf);
    return path;
}

}  // namespace platform
