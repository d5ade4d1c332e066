/*
 * Validates and builds the header of a shared frame ring, and passes frames between a writer and
 * its readers without a lock. ParseFrameHeader turns the stored fields into the FrameLayout that
 * buffer offsets are computed from. The writer calls BeginWriting, fills the pixels, then calls
 * Publish; a reader calls NewestFrame, reads the pixels, then asks StillHolds whether the buffer
 * carries the same number. The two sides coordinate through `newest` and the per-buffer frame
 * numbers, which are loaded and stored atomically.
 */
#include "os/frame_share/frame_header.h"

#include <cstring>

namespace os::frame_share {

namespace {

constexpr std::uint32_t kPageBytes = 4096;
constexpr std::uint32_t kLargestHeader = 16 * kPageBytes;
constexpr int kIndexBits = 2;  // the buffer's index in `newest`
// Two bits give indexes 0 to 3, one more than kMostBuffers allows, so an index taken from the word
// still has to be checked against bufferCount.
constexpr std::uint64_t kIndexMask = (1u << kIndexBits) - 1;

// `offset` must be a multiple of 8 for the atomic accesses: `newest` lies at 32, the buffers'
// numbers at 40, 48 and 56.
std::uint64_t* Word(std::uint8_t* header, std::size_t offset) {
    return reinterpret_cast<std::uint64_t*>(header + offset);
}
const std::uint64_t* Word(const std::uint8_t* header, std::size_t offset) {
    return reinterpret_cast<const std::uint64_t*>(header + offset);
}

// Acquire pairs with the release store in Publish: whoever sees the new word also sees the buffer
// number stored before it.
std::uint64_t LoadNewest(const std::uint8_t* header) {
    return __atomic_load_n(Word(header, offsetof(StoredFrameHeader, newest)), __ATOMIC_ACQUIRE);
}

std::size_t BufferFrameOffset(std::uint32_t buffer) {
    return offsetof(StoredFrameHeader, bufferFrame) + sizeof(std::uint64_t) * buffer;
}

std::uint64_t LoadBufferFrame(const std::uint8_t* header, std::uint32_t buffer) {
    return __atomic_load_n(Word(header, BufferFrameOffset(buffer)), __ATOMIC_ACQUIRE);
}

// Why the fixed fields cannot be a ring's; empty when they can.
std::string LayoutProblem(const StoredFrameHeader& stored) {
    if (stored.magic != kFrameMagic) return "not a shared frame ring (wrong magic)";
    if (stored.version != kFrameVersion) return "shared frame ring of version " + std::to_string(stored.version) + ", not " + std::to_string(kFrameVersion);
    // The first test alone would let 64 pass; the page test leaves 4096, 8192 and so on up to
    // 65536.
    if (stored.headerBytes < sizeof(StoredFrameHeader) || stored.headerBytes % kPageBytes != 0 || stored.headerBytes > kLargestHeader) {
        return "header of " + std::to_string(stored.headerBytes) + " bytes";
    }
    if (stored.format != static_cast<std::uint32_t>(PixelFormat::Xrgb8888)) return "unknown pixel format " + std::to_string(stored.format);
    if (stored.width == 0 || stored.height == 0 || stored.width > kLargestSide || stored.height > kLargestSide) {
        return "frame size " + std::to_string(stored.width) + "x" + std::to_string(stored.height);
    }
    // Must follow the side limits: they keep width x 4 within 65536, so the product cannot wrap. A
    // width of 1920 needs a stride of at least 7680.
    if (stored.stride < stored.width * kBytesPerPixel || stored.stride % kBytesPerPixel != 0 ||
        stored.stride > kLargestSide * kBytesPerPixel) {
        return "stride " + std::to_string(stored.stride) + " for a width of " + std::to_string(stored.width);
    }
    if (stored.bufferCount < kFewestBuffers || stored.bufferCount > kMostBuffers) return std::to_string(stored.bufferCount) + " buffers";
    return {};
}

}  // namespace

std::optional<FrameLayout> ParseFrameHeader(std::span<const std::uint8_t> header, std::uint64_t fileBytes, std::string& error) {
    if (header.size() < sizeof(StoredFrameHeader)) {
        error = "shared frame ring shorter than its header";
        return std::nullopt;
    }
    StoredFrameHeader stored;
    // The checks and the layout use this one copy, so a field that changes in shared memory
    // afterwards cannot make them disagree.
    std::memcpy(&stored, header.data(), sizeof stored);
    error = LayoutProblem(stored);
    if (!error.empty()) return std::nullopt;
    const FrameLayout layout{.width = stored.width, .height = stored.height, .stride = stored.stride,
                             .bufferCount = stored.bufferCount, .headerBytes = stored.headerBytes, .format = PixelFormat::Xrgb8888};
    // 1920x1080 with stride 7680 and 3 buffers needs 4096 + 3 x 8294400 = 24887296 bytes. Equality
    // puts each buffer below bufferCount wholly inside the file.
    if (layout.FileBytes() != fileBytes) {
        error = "shared frame ring of " + std::to_string(fileBytes) + " bytes where its header needs " + std::to_string(layout.FileBytes());
        return std::nullopt;
    }
    return layout;
}

StoredFrameHeader MakeFrameHeader(const FrameLayout& layout) {
    return {.magic = kFrameMagic, .version = kFrameVersion, .headerBytes = layout.headerBytes,
            .format = static_cast<std::uint32_t>(layout.format), .width = layout.width, .height = layout.height,
            .stride = layout.stride, .bufferCount = layout.bufferCount, .newest = 0, .bufferFrame = {}};
}

std::optional<PublishedFrame> NewestFrame(const std::uint8_t* header, const FrameLayout& layout) {
    const std::uint64_t newest = LoadNewest(header);
    // Frame 5 in buffer 1 is stored as (5 << 2) | 1 = 21; 21 >> 2 gives back 5 and 21 & 3 gives 1.
    const PublishedFrame frame{.number = newest >> kIndexBits, .buffer = static_cast<std::uint32_t>(newest & kIndexMask)};
    if (frame.number == 0 || frame.buffer >= layout.bufferCount) return std::nullopt;
    // The producer may have come round to this buffer since the word was loaded; its number is
    // then 0 or a later frame's.
    if (!StillHolds(header, frame)) return std::nullopt;
    return frame;
}

bool StillHolds(const std::uint8_t* header, const PublishedFrame& frame) {
    // The bound keeps the load inside bufferFrame even for a frame that did not come from
    // NewestFrame.
    return frame.buffer < kMostBuffers && LoadBufferFrame(header, frame.buffer) == frame.number;
}

void BeginWriting(std::uint8_t* header, std::uint32_t buffer) {
    __atomic_store_n(Word(header, BufferFrameOffset(buffer)), std::uint64_t{0}, __ATOMIC_RELEASE);
    // The pixels written next must not be seen before the buffer's number is 0.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void Publish(std::uint8_t* header, std::uint32_t buffer, std::uint64_t number) {
    // The buffer's number goes first: a reader led here by `newest` must already find the matching
    // number, or NewestFrame would turn the frame down.
    __atomic_store_n(Word(header, BufferFrameOffset(buffer)), number, __ATOMIC_RELEASE);
    __atomic_store_n(Word(header, offsetof(StoredFrameHeader, newest)), (number << kIndexBits) | buffer, __ATOMIC_RELEASE);
}

}  // namespace os::frame_share
