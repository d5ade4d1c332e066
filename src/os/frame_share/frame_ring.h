#pragma once
// The two ends of a shared frame ring (frame_header.h). The producer's WritableRing makes the
// memfd and the frame eventfd, hands out the buffer to draw into and publishes it; the consumer's
// MappedRing maps a memfd it was given read-only, once its header is accepted, and finds the
// newest frame. Plain POSIX, no library beyond the standard one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "os/frame_share/frame_channel.h"
#include "os/frame_share/frame_header.h"

namespace os::frame_share {

// A mapping of a whole file, unmapped with its owner.
class Mapping {
public:
    Mapping() = default;
    Mapping(std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    ~Mapping();
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    std::uint8_t* Bytes() const { return bytes_; }
    std::size_t Size() const { return size_; }

private:
    std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
};

class WritableRing {
public:
    // A ring of `bufferCount` frames of width x height; null, with the reason in `error`.
    static std::unique_ptr<WritableRing> Create(std::uint32_t width, std::uint32_t height, std::uint32_t bufferCount,
                                                std::string& error);

    const FrameLayout& Layout() const { return layout_; }
    int Memory() const { return memory_.Get(); }
    int FrameWake() const { return wake_.Get(); }
    // The buffer the next frame goes into, marked as being written.
    std::span<std::uint8_t> BeginFrame();
    // Publishes the frame BeginFrame gave and wakes the consumer.
    void FinishFrame();
    std::uint64_t FramesPublished() const { return published_; }

private:
    WritableRing(FrameLayout layout, FileDescriptor memory, FileDescriptor wake, Mapping mapping);

    FrameLayout layout_;
    FileDescriptor memory_;
    FileDescriptor wake_;
    Mapping mapping_;
    std::uint32_t writing_ = 0;
    std::uint64_t published_ = 0;
};

class MappedRing {
public:
    // Maps `memory` read-only once its header is accepted; null, with the reason in `error`, when
    // the file cannot be read or its header is refused.
    static std::unique_ptr<MappedRing> Map(FileDescriptor memory, std::string& error);

    const FrameLayout& Layout() const { return layout_; }
    // The newest frame and its pixels; none before the first or while it is being overwritten.
    std::optional<PublishedFrame> Newest() const { return NewestFrame(mapping_.Bytes(), layout_); }
    const std::uint8_t* Pixels(const PublishedFrame& frame) const { return mapping_.Bytes() + layout_.BufferOffset(frame.buffer); }
    bool StillHolds(const PublishedFrame& frame) const { return frame_share::StillHolds(mapping_.Bytes(), frame); }

private:
    MappedRing(FrameLayout layout, Mapping mapping) : layout_(layout), mapping_(std::move(mapping)) {}

    FrameLayout layout_;
    Mapping mapping_;
};

// True when `frameWake` is an eventfd or a pipe: what may wake a consumer on new frames (another
// kind of file could be readable for ever).
bool IsFrameWake(int frameWake);
// Empties an eventfd (or pipe) that wakes on new frames; false when it is closed or broken.
bool DrainWake(int frameWake);

}  // namespace os::frame_share
