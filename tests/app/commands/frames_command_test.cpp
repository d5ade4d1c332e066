// lumoraplay frames, driven from this end of its channel as the wallpaper plugin's item drives it.

#include <fcntl.h>
#include <poll.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "os/frame_share/frame_channel.h"
#include "os/frame_share/frame_ring.h"
#include "platform/files/file_io.h"
#include "support/build_paths.h"
#include "support/colour_samples.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/screen_poll.h"
#include "support/temporary_directory.h"

namespace {

using namespace std::chrono_literals;
namespace frames = os::frame_share;

// Starts the renderer with one end of a channel, then takes its messages from the other end and
// reads frames out of the shared ring. Start has to come first, since it fills both the channel
// and the program. The renderer then sends either a ring, which is mapped once and polled for new
// frame numbers and pixels, or a failure with its text. In the other direction the tests send
// visibility, and closing their end tells the renderer to finish. The last test needs no channel
// and runs the program directly.
class FramesRender : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need it; the helpers that return a value use EXPECT,
    // so their callers check the result.
    void Start(std::vector<std::string> words) {
        frames::FileDescriptor theirs;
        ASSERT_TRUE(frames::MakeChannel(channel_, theirs));
        // Clears close-on-exec, so the descriptor stays open in the started program under the
        // number passed with `--channel`.
        ASSERT_EQ(fcntl(theirs.Get(), F_SETFD, 0), 0);
        std::vector<std::string> arguments{"frames", "--channel", std::to_string(theirs.Get()), "--size", "64x48", "--fps", "20", "--silent"};
        // The test's words follow the fixed options, so a test can add a scene path or playlist
        // options.
        arguments.insert(arguments.end(), words.begin(), words.end());
        program_ = std::make_unique<test_support::RunningProgram>(LUMORAPLAY_BINARY, arguments, test_support::Headless());
    }

    // The next message, within `limit`.
    frames::ChannelMessage Next(std::chrono::milliseconds limit = 30s) {
        // poll also returns 1 when the other end hangs up, so a renderer that has ended does not
        // cost the whole limit; the status check below then reports it.
        pollfd readable{.fd = channel_.Get(), .events = POLLIN, .revents = 0};
        EXPECT_EQ(poll(&readable, 1, static_cast<int>(limit.count())), 1) << "no message from the renderer";
        frames::ChannelMessage message;
        std::string error;
        EXPECT_EQ(frames::ReceiveMessage(channel_.Get(), message, error), frames::ReceiveStatus::Received) << error;
        return message;
    }

    // The newest frame's number once `frames` more have come.
    std::uint64_t WaitForFrames(const frames::MappedRing& ring, std::uint64_t after, std::uint64_t count) {
        const auto until = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < until) {
            const std::optional<frames::PublishedFrame> newest = ring.Newest();
            // Compares with at least, because frames may pass between two looks. With after 12 and
            // count 3, any number from 15 on ends the wait.
            if (newest && newest->number >= after + count) return newest->number;
            std::this_thread::sleep_for(20ms);
        }
        ADD_FAILURE() << "fewer than " << count << " frames after frame " << after;
        return 0;
    }

    // The ring the renderer announced.
    std::unique_ptr<frames::MappedRing> TakeRing() {
        frames::ChannelMessage ring = Next();
        EXPECT_EQ(ring.kind, frames::MessageKind::Ring);
        std::string error;
        // The ring's memory moves out of the message into the mapping. The result is null when
        // mapping fails, so callers assert it before use.
        std::unique_ptr<frames::MappedRing> mapped = frames::MappedRing::Map(std::move(ring.memory), error);
        EXPECT_TRUE(mapped) << error;
        return mapped;
    }

    // The colour in the middle of the newest frame (its bytes are blue, green, red).
    static test_support::Rgb MiddleColour(const frames::MappedRing& ring) {
        const std::optional<frames::PublishedFrame> newest = ring.Newest();
        if (!newest) return {};
        const frames::FrameLayout& layout = ring.Layout();
        // The stride is in bytes and a pixel takes four. At 64x48 this is row 24, then 32 * 4 =
        // 128 bytes into it.
        const std::uint8_t* pixel = ring.Pixels(*newest) + layout.stride * (layout.height / 2) + layout.width / 2 * 4;
        return {pixel[2], pixel[1], pixel[0]};
    }

    // Looks once without waiting; 0 stands for no frame yet.
    std::uint64_t Newest(const frames::MappedRing& ring) {
        const std::optional<frames::PublishedFrame> newest = ring.Newest();
        return newest ? newest->number : 0;
    }

    // Declared before the program, so it is destroyed after it: a test that does not close the
    // channel itself still holds it open while the program object is torn down.
    frames::FileDescriptor channel_;
    std::unique_ptr<test_support::RunningProgram> program_;
};

TEST_F(FramesRender, FramesFlowStandStillWhileHiddenAndEndWithTheChannel) {
    Start({});
    frames::ChannelMessage ring = Next();
    ASSERT_EQ(ring.kind, frames::MessageKind::Ring);
    std::string error;
    std::unique_ptr<frames::MappedRing> mapped = frames::MappedRing::Map(std::move(ring.memory), error);
    ASSERT_TRUE(mapped) << error;
    EXPECT_EQ(mapped->Layout().width, 64u);
    EXPECT_EQ(mapped->Layout().height, 48u);

    const std::uint64_t shown = WaitForFrames(*mapped, 0, 3);
    const std::optional<frames::PublishedFrame> frame = mapped->Newest();
    ASSERT_TRUE(frame);
    const std::uint8_t* pixels = mapped->Pixels(*frame);
    int lit = 0;
    // A pixel counts as lit when its three colour bytes add up to more than 60: 20, 20, 20 does
    // not, 21, 20, 20 does. The fourth byte is ignored. More than 1536 of the 3072 pixels must be
    // lit.
    for (std::size_t i = 0; i < mapped->Layout().BufferBytes(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 60 ? 1 : 0;
    EXPECT_GT(lit, 64 * 48 / 2) << "the demo scene is mostly bright, not black";

    ASSERT_TRUE(frames::SendVisibility(channel_.Get(), false));
    std::this_thread::sleep_for(500ms);  // a frame under way may still come
    const std::uint64_t hidden = Newest(*mapped);
    // At 20 frames a second this pause would bring about 20 frames, so an unchanged number shows
    // that rendering stopped.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Newest(*mapped), hidden) << "no frame while hidden";
    EXPECT_GE(hidden, shown);

    ASSERT_TRUE(frames::SendVisibility(channel_.Get(), true));
    // Counts from the hidden frame, so frames shown earlier cannot satisfy it. A timeout is
    // reported inside the call.
    WaitForFrames(*mapped, hidden, 3);

    // Drops this end of the channel. The renderer must take that as its normal end and exit with
    // 0, so this has to come before the wait.
    channel_ = frames::FileDescriptor();
    const test_support::ProgramResult result = program_->Wait(20s);
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(FramesRender, ASceneThatCannotBePlayedIsSaidOnTheChannel) {
    Start({"/nonexistent/scene.scene"});
    frames::ChannelMessage message = Next();
    // The ring may be announced before the scene fails to load, so one ring message is passed
    // over.
    if (message.kind == frames::MessageKind::Ring) message = Next();
    EXPECT_EQ(message.kind, frames::MessageKind::Failure);
    EXPECT_NE(message.text.find("/nonexistent/scene.scene"), std::string::npos) << message.text;
    EXPECT_EQ(message.text.find("lumoraplay: "), std::string::npos) << "the text a person reads, without the program's prefix";
    EXPECT_EQ(program_->Wait(20s).status, 1);
}

TEST_F(FramesRender, APlaylistFolderPlaysItsDocumentsInTurn) {
    test_support::TemporaryDirectory folder;
    std::string error;
    // The numbers in the names set the expected order, red before blue.
    for (const auto& [name, colour] : {std::pair{"1-red.scene", 0xFF0000u}, std::pair{"2-blue.scene", 0x0000FFu}}) {
        ASSERT_TRUE(platform::WriteWholeFile((folder.Path() / name).string(), PictureDocumentBytes({{.fadeIn = 0, .colour = colour}}), error));
    }
    Start({"--playlist", folder.Path().string(), "--interval", "1"});
    std::unique_ptr<frames::MappedRing> ring = TakeRing();
    ASSERT_TRUE(ring);
    // The second wait for red shows that the playlist starts over after its last document.
    for (const std::uint32_t colour : {0xFF0000u, 0x0000FFu, 0xFF0000u}) {
        const bool shown = test_support::PollUntilTrue([&] { return test_support::Near(MiddleColour(*ring), colour); },
                                                       {.deadline = 20s, .interval = 20ms});
        EXPECT_TRUE(shown) << std::hex << "no frame of " << colour;
    }
}

TEST_F(FramesRender, AFolderWithoutScenesIsSaidOnTheChannel) {
    test_support::TemporaryDirectory empty;
    Start({"--playlist", empty.Path().string()});
    // Here the failure must be the very first message: no ring may come before it.
    const frames::ChannelMessage message = Next();
    EXPECT_EQ(message.kind, frames::MessageKind::Failure);
    EXPECT_NE(message.text.find("no scene documents"), std::string::npos) << message.text;
    EXPECT_EQ(program_->Wait(20s).status, 1);
}

TEST(FramesCommand, RefusesADescriptorThatIsNoChannel) {
    // Descriptor 0 is standard input, not one end of a frame channel. With no channel to report
    // on, the reason is expected on standard error.
    const test_support::ProgramResult result = test_support::RunLumoraplay({"frames", "--channel", "0", "--size", "8x8"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("not a frame channel"), std::string::npos) << result.err;
}

}  // namespace
