#pragma once
// The layout of a shared frame ring: one file (a memfd) that holds a header page, then two or
// three frame buffers of the same size. The producer draws into the buffer after the newest one
// and then publishes it; the consumer maps the file read-only and shows the newest buffer.
//
//   offset 0            the header (StoredFrameHeader), padded to headerBytes (a page multiple)
//   headerBytes + i*B   buffer i, B = stride x height bytes; rows top-down, pixels XRGB8888
//                       (blue, green, red, unused in memory)
//
// Publishing a frame: the buffer's frame number goes to 0 while its pixels are written, then to
// the frame's number; then `newest` names the frame and the buffer in one word. A consumer that
// reads a buffer checks its frame number before and after: a change means the producer came round
// to it meanwhile (the consumer was two frames late) and the next frame replaces what it took.
//
// Plain C++ with no library beyond the standard one: the producer and the wallpaper plugin's item
// both build it, and the item trusts nothing in the file until ParseFrameHeader accepts it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace os::frame_share {

inline constexpr std::uint32_t kFrameMagic = 0x5246504cu;  // "LPFR" in memory
inline constexpr std::uint32_t kFrameVersion = 1;
inline constexpr std::uint32_t kHeaderBytes = 4096;
inline constexpr std::uint32_t kLargestSide = 16384;  // pixels
inline constexpr std::uint32_t kFewestBuffers = 2;
inline constexpr std::uint32_t kMostBuffers = 3;

enum class PixelFormat : std::uint32_t { Xrgb8888 = 1 };
inline constexpr std::uint32_t kBytesPerPixel = 4;

// The header as it lies in the file, in the machine's byte order (producer and consumer share one
// machine). The fields up to bufferCount never change after the file is made.
struct StoredFrameHeader {
    std::uint32_t magic;
    std::uint32_t version;
    std::uint32_t headerBytes;  // where buffer 0 starts
    std::uint32_t format;       // a PixelFormat
    std::uint32_t width;        // pixels
    std::uint32_t height;
    std::uint32_t stride;  // bytes from one row to the next, at least width x 4, a multiple of 4
    std::uint32_t bufferCount;
    std::uint64_t newest;  // (frame number << 2) | buffer index; 0 before the first frame
    std::uint64_t bufferFrame[kMostBuffers];  // the frame each buffer holds; 0 while written
};
static_assert(sizeof(StoredFrameHeader) == 64);

// What a checked header says.
struct FrameLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t stride = 0;
    std::uint32_t bufferCount = 0;
    std::uint32_t headerBytes = 0;
    PixelFormat format = PixelFormat::Xrgb8888;

    std::uint64_t BufferBytes() const { return std::uint64_t{stride} * height; }
    std::uint64_t BufferOffset(std::uint32_t index) const { return headerBytes + BufferBytes() * index; }
    std::uint64_t FileBytes() const { return BufferOffset(bufferCount); }
};

// The layout of a file of `fileBytes` bytes whose first bytes are `header`; none, with the reason
// in `error`, when the header is short, not ours, of another version or format, of absurd sizes,
// or does not describe a file of exactly that size.
std::optional<FrameLayout> ParseFrameHeader(std::span<const std::uint8_t> header, std::uint64_t fileBytes, std::string& error);

// The header of a new ring with `layout`, no frame published yet.
StoredFrameHeader MakeFrameHeader(const FrameLayout& layout);

// The newest published frame: its number (from 1) and its buffer.
struct PublishedFrame {
    std::uint64_t number = 0;
    std::uint32_t buffer = 0;
};

// The newest frame of a ring whose header `header` points at (mapped, at least 64 bytes, checked
// by ParseFrameHeader); none before the first frame, when the header names a buffer it has not, or
// while that buffer is being written again.
std::optional<PublishedFrame> NewestFrame(const std::uint8_t* header, const FrameLayout& layout);
// True while `frame`'s buffer still holds it: checked after reading the buffer.
bool StillHolds(const std::uint8_t* header, const PublishedFrame& frame);

// The producer's side: `buffer` is being written (its frame number goes to 0), then holds frame
// `number` and is the newest.
void BeginWriting(std::uint8_t* header, std::uint32_t buffer);
void Publish(std::uint8_t* header, std::uint32_t buffer, std::uint64_t number);

}  // namespace os::frame_share
