// Feeds arbitrary bytes to the shared frame ring's header check, as the wallpaper plugin's item
// meets a ring from a renderer it cannot trust: the first 8 bytes are the file's size (in the
// machine's order), the rest the file's first bytes. A header accepted keeps the layout's
// promises (sizes in range, rows that hold their pixels, a file of exactly the size described),
// and the newest frame it names is a buffer the ring has; a refusal always says why. A crash, a
// hang or a sanitizer report is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "os/frame_share/frame_header.h"

namespace {

using namespace os::frame_share;

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "fuzz_frame_header: %s\n", what);
    std::abort();
}

void CheckLayout(const FrameLayout& layout, std::uint64_t fileBytes) {
    if (layout.width == 0 || layout.height == 0 || layout.width > kLargestSide || layout.height > kLargestSide) Fault("a size out of range");
    if (layout.stride < layout.width * kBytesPerPixel) Fault("rows shorter than their pixels");
    if (layout.bufferCount < kFewestBuffers || layout.bufferCount > kMostBuffers) Fault("a buffer count out of range");
    if (layout.headerBytes < sizeof(StoredFrameHeader)) Fault("buffers over the header");
    if (layout.FileBytes() != fileBytes) Fault("a layout of another size than the file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t fileBytes = 0;
    if (size < sizeof fileBytes) return 0;
    std::memcpy(&fileBytes, data, sizeof fileBytes);
    const std::span<const std::uint8_t> header(data + sizeof fileBytes, size - sizeof fileBytes);
    std::string error;
    const std::optional<FrameLayout> layout = ParseFrameHeader(header, fileBytes, error);
    if (!layout) {
        if (error.empty()) Fault("a refusal without a reason");
        return 0;
    }
    CheckLayout(*layout, fileBytes);
    // The live words are read where a mapping puts them: aligned.
    std::vector<std::uint64_t> aligned((header.size() + 7) / 8);
    std::memcpy(aligned.data(), header.data(), header.size());
    const auto* mapped = reinterpret_cast<const std::uint8_t*>(aligned.data());
    if (const std::optional<PublishedFrame> frame = NewestFrame(mapped, *layout)) {
        if (frame->buffer >= layout->bufferCount || frame->number == 0) Fault("a newest frame the ring has not");
        if (!StillHolds(mapped, *frame)) Fault("a newest frame whose buffer holds another");
    }
    return 0;
}
