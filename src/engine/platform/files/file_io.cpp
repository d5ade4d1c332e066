#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files/replacing_file.h"
#include "platform/text/shown_text.h"

namespace platform {
namespace {

std::string SystemReason(const std::string& what, const std::string& path) {
    const int failure = errno;
    return what + " " + ShownText(path) + ": " + std::strerror(failure);
}

// Why a file of this kind cannot be read as a document, picture or library; empty for a regular file.
std::string KindProblem(const std::string& path, mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return ShownText(path) + " is a directory, not a file";
    if (S_ISFIFO(mode)) return ShownText(path) + " is a pipe, not a file";
    if (S_ISSOCK(mode)) return ShownText(path) + " is a socket, not a file";
    return ShownText(path) + " is a device, not a file";
}

// Closes the descriptor when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

bool ReadAll(int fd, std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, data + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    // Non-blocking, so that opening a FIFO with no writer returns at once; the kind is checked
    // before anything is read.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        error = SystemReason("cannot open", path);
        return false;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        error = SystemReason("cannot examine", path);
        return false;
    }
    if (const std::string problem = KindProblem(path, info.st_mode); !problem.empty()) {
        error = problem;
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadFileBytes) {
        error = ShownText(path) + " is larger than " + std::to_string(kMaxReadFileBytes >> 20) + " MiB";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    if (!ReadAll(file.Get(), bytes.data(), bytes.size())) {
        error = SystemReason("cannot read", path);
        return false;
    }
    return true;
}

bool ReadWholeFileBeneath(const std::string& folder, const std::string& relative, std::vector<std::uint8_t>& bytes,
                          std::string& error) {
    namespace fs = std::filesystem;
    constexpr const char* kOutside = "only files in the folder or below it are taken";
    const fs::path name = fs::path(relative).lexically_normal();
    if (name.empty() || name.is_absolute() || *name.begin() == "..") {
        error = kOutside;
        return false;
    }
    const fs::path path = fs::path(folder) / name;
    std::error_code missing;
    const fs::path target = fs::canonical(path, missing);
    if (missing) return ReadWholeFile(path.string(), bytes, error);  // which says what is wrong
    const fs::path base = fs::canonical(folder.empty() ? fs::path(".") : fs::path(folder), missing);
    const auto [baseEnd, targetAt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (missing || baseEnd != base.end() || targetAt == target.end()) {
        error = kOutside;
        return false;
    }
    return ReadWholeFile(target.string(), bytes, error);
}

bool WriteWholeFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
    return WriteWholeFileInPieces(path, std::span(&bytes, 1), error);
}

bool WriteWholeFileInPieces(const std::string& path, std::span<const std::span<const std::uint8_t>> pieces,
                            std::string& error) {
    const std::unique_ptr<ReplacingFile> file = ReplacingFile::Create(path, error);
    if (!file) return false;
    for (const auto piece : pieces) {
        if (!file->Write(piece)) break;  // Commit reports the failed write
    }
    return file->Commit(error);
}

std::optional<std::int64_t> FileModificationTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtime);
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace platform
