/*
 * Checks the header at the start of a ring's file, first as a description of the ring and then as
 * the place where frames are published. Parsing takes the header bytes and the file's size
 * together, because a header is accepted only when the file is exactly as long as its layout
 * needs. The last test walks one buffer through BeginWriting, Publish and BeginWriting again,
 * asking at each stage what a reader may still use.
 */
#include "os/frame_share/frame_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace os::frame_share {
namespace {

// The good ring that the cases start from: 64 pixels of 4 bytes make the stride of 256, with no
// padding.
const FrameLayout kLayout{.width = 64, .height = 48, .stride = 256, .bufferCount = 3, .headerBytes = kHeaderBytes,
                          .format = PixelFormat::Xrgb8888};

// The struct is copied to the front of a full kHeaderBytes block, and the rest stays zero.
std::vector<std::uint8_t> HeaderBytes(const StoredFrameHeader& header) {
    std::vector<std::uint8_t> bytes(kHeaderBytes);
    std::memcpy(bytes.data(), &header, sizeof header);
    return bytes;
}

TEST(FrameHeader, ParsesTheHeaderAProducerMakes) {
    std::string error;
    const std::optional<FrameLayout> layout = ParseFrameHeader(HeaderBytes(MakeFrameHeader(kLayout)), kLayout.FileBytes(), error);
    ASSERT_TRUE(layout) << error;
    EXPECT_EQ(layout->width, 64u);
    EXPECT_EQ(layout->height, 48u);
    EXPECT_EQ(layout->stride, 256u);
    EXPECT_EQ(layout->bufferCount, 3u);
    // Two whole buffers lie before the third: 2 x 256 x 48 = 24576 bytes after the header.
    EXPECT_EQ(layout->BufferOffset(2), kHeaderBytes + 2u * 256u * 48u);
}

struct BadHeader {
    const char* name;
    std::function<void(StoredFrameHeader&)> spoil;
    // Signed, so that a case can ask for a file one byte short.
    std::int64_t fileBytesOff;  // added to the size the good header needs
    const char* reason;
};

TEST(FrameHeader, RefusesWhatIsNotAWholeRingOfSaneSize) {
    // Each case should trip one check. Stride 252 is whole pixels but under the row's 256; 258
    // covers the row but is no multiple of 4. In the last case both sides are at the allowed
    // limit, so only the comparison with the file's size can refuse it.
    const BadHeader cases[] = {
        {"magic", [](StoredFrameHeader& h) { h.magic ^= 1; }, 0, "wrong magic"},
        {"version", [](StoredFrameHeader& h) { h.version = 2; }, 0, "version 2"},
        {"header smaller than its fields", [](StoredFrameHeader& h) { h.headerBytes = 32; }, 0, "header of 32"},
        {"header off the page", [](StoredFrameHeader& h) { h.headerBytes = 4100; }, 0, "header of 4100"},
        {"format", [](StoredFrameHeader& h) { h.format = 7; }, 0, "pixel format 7"},
        {"no width", [](StoredFrameHeader& h) { h.width = 0; }, 0, "frame size 0x48"},
        {"too tall", [](StoredFrameHeader& h) { h.height = kLargestSide + 1; }, 0, "frame size"},
        {"stride below the row", [](StoredFrameHeader& h) { h.stride = 252; }, 0, "stride 252"},
        {"stride off the pixel", [](StoredFrameHeader& h) { h.stride = 258; }, 0, "stride 258"},
        {"absurd stride", [](StoredFrameHeader& h) { h.stride = 0xfffffffcu; }, 0, "stride"},
        {"one buffer", [](StoredFrameHeader& h) { h.bufferCount = 1; }, 0, "1 buffers"},
        {"four buffers", [](StoredFrameHeader& h) { h.bufferCount = 4; }, 0, "4 buffers"},
        {"file a byte short", [](StoredFrameHeader&) {}, -1, "needs"},
        {"file a byte long", [](StoredFrameHeader&) {}, 1, "needs"},
        {"frames far larger than the file", [](StoredFrameHeader& h) { h.width = h.height = kLargestSide; h.stride = kLargestSide * 4; }, 0, "needs"},
    };
    for (const BadHeader& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A fresh header for each case, so that one case's damage does not carry into the next.
        StoredFrameHeader header = MakeFrameHeader(kLayout);
        bad.spoil(header);
        std::string error;
        const auto fileBytes = static_cast<std::uint64_t>(static_cast<std::int64_t>(kLayout.FileBytes()) + bad.fileBytesOff);
        EXPECT_FALSE(ParseFrameHeader(HeaderBytes(header), fileBytes, error));
        EXPECT_NE(error.find(bad.reason), std::string::npos) << error;
    }
    std::string error;
    // One byte less than the struct: this must be refused before any field is read from it.
    const std::vector<std::uint8_t> shortHeader(sizeof(StoredFrameHeader) - 1);
    EXPECT_FALSE(ParseFrameHeader(shortHeader, kLayout.FileBytes(), error));
    EXPECT_NE(error.find("shorter than its header"), std::string::npos) << error;
}

TEST(FrameHeader, NewestFrameIsOnlyAWholePublishedBuffer) {
    std::vector<std::uint8_t> header = HeaderBytes(MakeFrameHeader(kLayout));
    EXPECT_FALSE(NewestFrame(header.data(), kLayout)) << "nothing published yet";

    // The order a producer keeps: claim buffer 1, fill it, then publish it as frame 5.
    BeginWriting(header.data(), 1);
    Publish(header.data(), 1, 5);
    const std::optional<PublishedFrame> frame = NewestFrame(header.data(), kLayout);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->number, 5u);
    EXPECT_EQ(frame->buffer, 1u);
    EXPECT_TRUE(StillHolds(header.data(), *frame));

    // The producer came round to the buffer again while it was read.
    BeginWriting(header.data(), 1);
    // A reader asks this after using the pixels; false means they may have been overwritten
    // meanwhile.
    EXPECT_FALSE(StillHolds(header.data(), *frame));
    EXPECT_FALSE(NewestFrame(header.data(), kLayout));

    // A newest word naming a buffer the ring has not.
    StoredFrameHeader spoilt = MakeFrameHeader(kLayout);
    // The low two bits name the buffer and the rest is the frame number: 9 << 2 | 3 is 39, frame 9
    // in buffer 3, while the ring has only 0 to 2.
    spoilt.newest = (std::uint64_t{9} << 2) | 3;
    // Were 3 wrapped to 3 % 3 = 0, frame 9 would be found there, and the refusal below would fail.
    spoilt.bufferFrame[0] = 9;
    header = HeaderBytes(spoilt);
    EXPECT_FALSE(NewestFrame(header.data(), kLayout));
}

}  // namespace
}  // namespace os::frame_share
