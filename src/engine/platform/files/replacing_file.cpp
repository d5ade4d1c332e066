#include "platform/files/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/text/shown_text.h"

namespace platform {
namespace {

std::string CannotWrite(const std::string& path, int reason) {
    return "cannot write " + ShownText(path) + ": " + std::strerror(reason);
}

// A name beside `path` that no other writer of this process or another uses.
std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

int Whence(SeekFrom from) {
    switch (from) {
        case SeekFrom::Start: return SEEK_SET;
        case SeekFrom::Current: return SEEK_CUR;
        case SeekFrom::End: return SEEK_END;
    }
    return SEEK_SET;
}

}  // namespace

std::unique_ptr<ReplacingFile> ReplacingFile::Create(const std::string& path, std::string& error) {
    std::string temporary = TemporaryNameFor(path);
    const int descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = CannotWrite(path, errno);
        return nullptr;
    }
    return std::unique_ptr<ReplacingFile>(new ReplacingFile(path, std::move(temporary), descriptor));
}

ReplacingFile::ReplacingFile(std::string path, std::string temporary, int descriptor)
    : path_(std::move(path)), temporary_(std::move(temporary)), descriptor_(descriptor) {}

ReplacingFile::~ReplacingFile() {
    if (!committed_) Discard();
}

void ReplacingFile::Discard() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    ::unlink(temporary_.c_str());
}

bool ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = EIO;  // a write that makes no progress would never end
        if (written <= 0) {
            if (writeErrno_ == 0) writeErrno_ = errno;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

std::optional<std::int64_t> ReplacingFile::Seek(std::int64_t offset, SeekFrom from) {
    const off_t position = ::lseek(descriptor_, static_cast<off_t>(offset), Whence(from));
    if (position < 0) return std::nullopt;
    return static_cast<std::int64_t>(position);
}

std::optional<std::int64_t> ReplacingFile::Size() const {
    struct stat info {};
    if (::fstat(descriptor_, &info) != 0) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

bool ReplacingFile::Commit(std::string& error) {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    int reason = writeErrno_;
    if (::close(descriptor) != 0 && reason == 0) reason = errno;
    if (reason == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0) reason = errno;
    if (reason != 0) {
        error = CannotWrite(path_, reason);
        Discard();
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace platform
