/*
 * Creates, maps and signals the memory that frames pass through. The producer's side makes a
 * sealed memfd with a header and an eventfd, then alternates BeginFrame, which picks and marks a
 * buffer, and FinishFrame, which publishes it and raises the eventfd. The consumer's side checks a
 * memfd's type, size and seals before mapping it read-only, and keeps the mapping only if the
 * header parses. IsFrameWake and DrainWake serve whoever waits on the wake descriptor.
 */
#include "os/frame_share/frame_ring.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace os::frame_share {

namespace {

// Reads errno, so it has to be called right after the failure, before another call can change it.
std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

Mapping::~Mapping() {
    // A moved-from mapping holds null, so a region is unmapped once, by its last owner.
    if (bytes_ != nullptr) munmap(bytes_, size_);
}

Mapping::Mapping(Mapping&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Mapping& Mapping::operator=(Mapping&& other) noexcept {
    // Without this test, self-assignment would unmap the region and then keep its address.
    if (this != &other) {
        if (bytes_ != nullptr) munmap(bytes_, size_);
        bytes_ = std::exchange(other.bytes_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

WritableRing::WritableRing(FrameLayout layout, FileDescriptor memory, FileDescriptor wake, Mapping mapping)
    : layout_(layout), memory_(std::move(memory)), wake_(std::move(wake)), mapping_(std::move(mapping)) {}

std::unique_ptr<WritableRing> WritableRing::Create(std::uint32_t width, std::uint32_t height, std::uint32_t bufferCount,
                                                   std::string& error) {
    // The 32-bit stride wraps for a width of 2^30 or more, but the parser then refuses the width
    // itself, being over kLargestSide.
    const FrameLayout layout{.width = width, .height = height, .stride = width * kBytesPerPixel, .bufferCount = bufferCount,
                             .headerBytes = kHeaderBytes, .format = PixelFormat::Xrgb8888};
    const StoredFrameHeader header = MakeFrameHeader(layout);
    // The parser is the one judge of a layout, for the producer too.
    std::span<const std::uint8_t> headerBytes(reinterpret_cast<const std::uint8_t*>(&header), sizeof header);
    if (!ParseFrameHeader(headerBytes, layout.FileBytes(), error)) return nullptr;
    FileDescriptor memory(memfd_create("lumoraplay-frame-ring", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!memory.Valid()) {
        error = SystemError("cannot make the shared frame ring");
        return nullptr;
    }
    // A new memfd is empty. Its size must be set before the seals below, which forbid any later
    // change.
    if (ftruncate(memory.Get(), static_cast<off_t>(layout.FileBytes())) != 0) {
        error = SystemError("cannot size the shared frame ring");
        return nullptr;
    }
    // The consumer may rely on the size it checked: nobody can shrink or grow the file.
    if (fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
        error = SystemError("cannot seal the shared frame ring");
        return nullptr;
    }
    // MAP_SHARED makes writes land in the memfd, where the consumer's mapping sees them; a private
    // mapping would keep them here.
    void* bytes = mmap(nullptr, layout.FileBytes(), PROT_READ | PROT_WRITE, MAP_SHARED, memory.Get(), 0);
    if (bytes == MAP_FAILED) {
        error = SystemError("cannot map the shared frame ring");
        return nullptr;
    }
    Mapping mapping(static_cast<std::uint8_t*>(bytes), layout.FileBytes());
    std::memcpy(mapping.Bytes(), &header, sizeof header);
    // Non-blocking, so that a counter nobody drains cannot stall the producer in FinishFrame.
    FileDescriptor wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.Valid()) {
        error = SystemError("cannot make the frame wake-up");
        return nullptr;
    }
    return std::unique_ptr<WritableRing>(new WritableRing(layout, std::move(memory), std::move(wake), std::move(mapping)));
}

// Frame n goes into buffer (n - 1) % bufferCount: with three buffers, frames 1, 2, 3, 4 use 0, 1,
// 2, 0. `published_` moves only in FinishFrame, so a second call before it gives the same buffer
// again.
std::span<std::uint8_t> WritableRing::BeginFrame() {
    // The buffer after the newest: the one the consumer is least likely to be reading.
    writing_ = published_ == 0 ? 0 : static_cast<std::uint32_t>(published_ % layout_.bufferCount);
    BeginWriting(mapping_.Bytes(), writing_);
    return {mapping_.Bytes() + layout_.BufferOffset(writing_), static_cast<std::size_t>(layout_.BufferBytes())};
}

void WritableRing::FinishFrame() {
    // Comes before the wake-up, so that a consumer woken by it finds the frame. The pre-increment
    // numbers the first frame 1, as 0 means none.
    Publish(mapping_.Bytes(), writing_, ++published_);
    // An eventfd adds this 8-byte integer to its counter, so several frames between two reads
    // merge into one wake-up.
    const std::uint64_t one = 1;
    // A full counter means the consumer has not looked for ages; the frame is published anyway.
    [[maybe_unused]] const ssize_t written = write(wake_.Get(), &one, sizeof one);
}

// Owns `memory` and closes it on return; the mapping keeps the file's contents alive without the
// descriptor.
std::unique_ptr<MappedRing> MappedRing::Map(FileDescriptor memory, std::string& error) {
    struct stat file {};
    if (fstat(memory.Get(), &file) != 0) {
        error = SystemError("cannot read the shared frame ring");
        return nullptr;
    }
    if (!S_ISREG(file.st_mode) || file.st_size < static_cast<off_t>(sizeof(StoredFrameHeader))) {
        error = "the shared frame ring is not a file that holds a header";
        return nullptr;
    }
    // A file that could shrink under the mapping would fault the reader.
    const int seals = fcntl(memory.Get(), F_GET_SEALS);
    // F_GET_SEALS fails on files that do not support seals, so those are refused too.
    if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) {
        error = "the shared frame ring is not sealed against shrinking";
        return nullptr;
    }
    const auto size = static_cast<std::uint64_t>(file.st_size);
    if (size > std::numeric_limits<std::size_t>::max()) {
        error = "the shared frame ring is too large";
        return nullptr;
    }
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_SHARED, memory.Get(), 0);
    if (bytes == MAP_FAILED) {
        error = SystemError("cannot map the shared frame ring");
        return nullptr;
    }
    // Owned before parsing, so that a refused header unmaps the region on return.
    Mapping mapping(static_cast<std::uint8_t*>(bytes), size);
    const std::optional<FrameLayout> layout =
        ParseFrameHeader({mapping.Bytes(), static_cast<std::size_t>(size)}, size, error);
    if (!layout) return nullptr;
    return std::unique_ptr<MappedRing>(new MappedRing(*layout, std::move(mapping)));
}

bool IsFrameWake(int frameWake) {
    struct stat file {};
    if (fstat(frameWake, &file) != 0) return false;
    if (S_ISFIFO(file.st_mode)) return true;
    // fstat gives an eventfd no type of its own, so Linux's name for it is read from /proc. If
    // that link cannot be read, the descriptor is refused.
    const std::string link = "/proc/self/fd/" + std::to_string(frameWake);
    std::array<char, 64> target{};
    const ssize_t size = readlink(link.c_str(), target.data(), target.size() - 1);
    // readlink adds no terminating zero, hence the explicit length. A target cut at 63 characters
    // cannot equal this 20-character name.
    return size > 0 && std::string_view(target.data(), static_cast<std::size_t>(size)) == "anon_inode:[eventfd]";
}

bool DrainWake(int frameWake) {
    std::uint64_t count = 0;
    const ssize_t got = read(frameWake, &count, sizeof count);
    // A result of 0 is a pipe's end of file, so it counts as closed. EAGAIN means nothing was
    // waiting and EINTR that a signal interrupted the read; neither means a broken descriptor.
    return got == sizeof count || (got < 0 && (errno == EAGAIN || errno == EINTR));
}

}  // namespace os::frame_share
