/*
 * Plays both ends of the frame channel in one process: the producer sends a ring, failure texts or
 * visibility, and the consumer reads them back as a ChannelMessage. A ring message brings two
 * descriptors, the memory to map and the wake to read; after that the pixels pass through the
 * shared memory and the socket is no longer needed for them. The other tests hand the receiving
 * side packets, files and descriptors built by hand, and expect a refusal with a text that says
 * why.
 */
#include "os/frame_share/frame_channel.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

#include "os/frame_share/frame_ring.h"

namespace os::frame_share {
namespace {

// Holding both ends lets a test send first and receive afterwards without a thread, as the packets
// wait in the socket. Assigning an empty FileDescriptor to one end closes it.
struct Channel {
    FileDescriptor producer;
    FileDescriptor consumer;
    // EXPECT, because googletest's ASSERT macros cannot be used in a constructor; after a failure
    // the test runs on with whatever descriptors it has.
    Channel() { EXPECT_TRUE(MakeChannel(producer, consumer)); }
};

// For packets that must arrive whole. A failure is recorded with the receiver's error, yet the
// message is still returned, so callers check its kind before they use its descriptors.
ChannelMessage Receive(int socket) {
    ChannelMessage message;
    std::string error;
    EXPECT_EQ(ReceiveMessage(socket, message, error), ReceiveStatus::Received) << error;
    return message;
}

// A memfd holding `header` and room for its frames, sealed (or not) as a producer seals it.
FileDescriptor RingFile(const StoredFrameHeader& header, std::uint64_t bytes, bool sealed) {
    // Without MFD_ALLOW_SEALING a memfd refuses every later seal, and F_ADD_SEALS below would
    // fail.
    FileDescriptor file(memfd_create("test-ring", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // The size has to be set before sealing, since F_SEAL_GROW and F_SEAL_SHRINK forbid changing
    // it. The bytes after the header read as zero.
    EXPECT_EQ(ftruncate(file.Get(), static_cast<off_t>(bytes)), 0);
    EXPECT_EQ(pwrite(file.Get(), &header, sizeof header, 0), static_cast<ssize_t>(sizeof header));
    // A file that shrank under a mapping would kill its reader with SIGBUS. The contents stay
    // writable, as F_SEAL_WRITE is not among the seals.
    if (sealed) EXPECT_EQ(fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW), 0);
    return file;
}

TEST(FrameChannel, TheRingHandedOverCarriesEachFrameInTurn) {
    Channel channel;
    std::string error;
    // 8 x 4 pixels in 3 buffers; at four bytes a pixel a row takes 32 bytes, the stride expected
    // below.
    std::unique_ptr<WritableRing> ring = WritableRing::Create(8, 4, 3, error);
    ASSERT_TRUE(ring) << error;
    ASSERT_TRUE(SendRing(channel.producer.Get(), ring->Memory(), ring->FrameWake()));

    ChannelMessage message = Receive(channel.consumer.Get());
    ASSERT_EQ(message.kind, MessageKind::Ring);
    std::unique_ptr<MappedRing> mapped = MappedRing::Map(std::move(message.memory), error);
    ASSERT_TRUE(mapped) << error;
    EXPECT_EQ(mapped->Layout().width, 8u);
    EXPECT_EQ(mapped->Layout().stride, 32u);
    EXPECT_FALSE(mapped->Newest());

    // Four frames through three buffers, so that the last comes round: frame 4 lands in buffer (4
    // - 1) % 3 = 0, over frame 1.
    for (std::uint8_t frame = 1; frame <= 4; ++frame) {
        const std::span<std::uint8_t> pixels = ring->BeginFrame();
        std::memset(pixels.data(), frame * 10, pixels.size());
        ring->FinishFrame();
        std::uint64_t wakes = 0;
        // Takes the wake of this frame, so the next turn starts with none; a count of 1 shows that
        // FinishFrame signalled once.
        ASSERT_EQ(read(message.frameWake.Get(), &wakes, sizeof wakes), static_cast<ssize_t>(sizeof wakes));
        EXPECT_EQ(wakes, 1u);
        const std::optional<PublishedFrame> newest = mapped->Newest();
        ASSERT_TRUE(newest);
        EXPECT_EQ(newest->number, frame);
        EXPECT_EQ(newest->buffer, (frame - 1u) % 3u) << "the buffers are taken in turn";
        // The first byte of the last pixel: 8 x 4 is 32 pixels, so pixel 31 starts at byte 124.
        // For frame 4 it holds 40.
        EXPECT_EQ(mapped->Pixels(*newest)[31 * 4], frame * 10);
    }
    EXPECT_TRUE(DrainWake(message.frameWake.Get())) << "an empty wake-up is no failure";
}

TEST(FrameChannel, FailureAndVisibilityArriveAsSent) {
    Channel channel;
    ASSERT_TRUE(SendFailure(channel.producer.Get(), "Cannot open file: Wrong file format."));
    // A text over the limit still arrives, cut to kLongestFailureText, instead of failing the
    // send.
    ASSERT_TRUE(SendFailure(channel.producer.Get(), std::string(kLongestFailureText + 100, 'x')));
    // Visibility travels the other way, from consumer to producer, and arrives in the order sent.
    ASSERT_TRUE(SendVisibility(channel.consumer.Get(), false));
    ASSERT_TRUE(SendVisibility(channel.consumer.Get(), true));

    ChannelMessage failure = Receive(channel.consumer.Get());
    EXPECT_EQ(failure.kind, MessageKind::Failure);
    EXPECT_EQ(failure.text, "Cannot open file: Wrong file format.");
    EXPECT_EQ(Receive(channel.consumer.Get()).text.size(), kLongestFailureText);
    EXPECT_EQ(Receive(channel.producer.Get()).kind, MessageKind::Hidden);
    EXPECT_EQ(Receive(channel.producer.Get()).kind, MessageKind::Shown);

    // Both visibility messages must have been taken by now: an open but empty channel gives
    // Nothing without waiting, and only closing the peer turns that into Closed.
    ChannelMessage none;
    std::string error;
    EXPECT_EQ(ReceiveMessage(channel.producer.Get(), none, error), ReceiveStatus::Nothing);
    channel.consumer = FileDescriptor();
    EXPECT_EQ(ReceiveMessage(channel.producer.Get(), none, error), ReceiveStatus::Closed);
}

TEST(FrameChannel, PacketsOfAnotherShapeAreRefused) {
    struct Packet {
        const char* name;
        std::string bytes;
        // Either 0 or 1; the loop attaches a descriptor for 1 alone.
        int descriptors;
    };
    const Packet packets[] = {
        {"a ring without its descriptors", "R", 0},
        {"a ring with one", "R", 1},
        {"visibility with a descriptor", "H", 1},
        {"visibility with words", "Shown", 0},
        {"an unknown kind", "X", 0},
    };
    for (const Packet& packet : packets) {
        SCOPED_TRACE(packet.name);
        Channel channel;
        const int descriptor = dup(STDERR_FILENO);
        // CMSG_SPACE counts the padding after the data, for the buffer, while CMSG_LEN below
        // leaves it out, for the header's length. The alignment is what lets the bytes be used as
        // a cmsghdr.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        iovec part{const_cast<char*>(packet.bytes.data()), packet.bytes.size()};
        msghdr header{};
        header.msg_iov = &part;
        header.msg_iovlen = 1;
        if (packet.descriptors == 1) {
            header.msg_control = control;
            header.msg_controllen = sizeof control;
            cmsghdr* rights = CMSG_FIRSTHDR(&header);
            rights->cmsg_level = SOL_SOCKET;
            rights->cmsg_type = SCM_RIGHTS;
            rights->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(rights), &descriptor, sizeof descriptor);
        }
        ASSERT_EQ(sendmsg(channel.producer.Get(), &header, 0), static_cast<ssize_t>(packet.bytes.size()));
        // The packet in flight holds its own reference to the open file, so the sender's copy can
        // be closed before the message is received.
        close(descriptor);
        ChannelMessage message;
        std::string error;
        EXPECT_EQ(ReceiveMessage(channel.consumer.Get(), message, error), ReceiveStatus::Malformed);
        EXPECT_FALSE(error.empty());
    }
}

TEST(FrameChannel, OnlyASealedFileOfTheHeadersSizeIsMapped) {
    // The stride is exactly one row, 8 x 4 = 32 bytes, so taking 32 bytes off the file below cuts
    // its last row.
    const FrameLayout layout{.width = 8, .height = 4, .stride = 32, .bufferCount = 2, .headerBytes = kHeaderBytes,
                             .format = PixelFormat::Xrgb8888};
    const StoredFrameHeader good = MakeFrameHeader(layout);
    StoredFrameHeader badStride = good;
    // Below the 32 bytes a row needs. The file keeps its right size and seals, so only the header
    // can be the reason for refusal.
    badStride.stride = 30;
    std::string error;
    EXPECT_TRUE(MappedRing::Map(RingFile(good, layout.FileBytes(), true), error)) << error;

    EXPECT_FALSE(MappedRing::Map(RingFile(good, layout.FileBytes(), false), error));
    EXPECT_NE(error.find("not sealed"), std::string::npos) << error;
    EXPECT_FALSE(MappedRing::Map(RingFile(good, layout.FileBytes() - 32, true), error));
    EXPECT_NE(error.find("needs"), std::string::npos) << error;
    EXPECT_FALSE(MappedRing::Map(RingFile(badStride, layout.FileBytes(), true), error));
    EXPECT_NE(error.find("stride 30"), std::string::npos) << error;
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    // A pipe has neither a size nor seals. The FileDescriptor takes over the reading end; the
    // writing end was closed by hand.
    EXPECT_FALSE(MappedRing::Map(FileDescriptor(ends[0]), error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

TEST(FrameChannel, OnlyAnEventfdOrAPipeWakesTheConsumer) {
    const FileDescriptor event(eventfd(0, EFD_CLOEXEC));
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    const FileDescriptor reading(ends[0]);
    const FileDescriptor writing(ends[1]);
    // A poll on /dev/zero returns at once every time, so a consumer waiting on it would spin
    // without any frame having come.
    const FileDescriptor zero(open("/dev/zero", O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(IsFrameWake(event.Get()));
    EXPECT_TRUE(IsFrameWake(reading.Get()));
    EXPECT_FALSE(IsFrameWake(zero.Get())) << "readable for ever";
    EXPECT_FALSE(IsFrameWake(-1));
}

}  // namespace
}  // namespace os::frame_share
