/*
 * Renders a document for a set number of fixed steps and returns the last frame. Problems are
 * reported as test failures without throwing, and the caller gets a frame of the requested size in
 * each case, so its pixel lookups stay in range.
 */
#include "support/headless_player.h"

#include <gtest/gtest.h>

namespace test_support {

PlayedFrame PlayHeadless(const std::vector<std::uint8_t>& document, const HeadlessPlay& play) {
    PlayerSettings settings = PlayerInNewWindow({.width = play.width, .height = play.height, .headless = true});
    settings.fixedFramesPerSecond = play.framesPerSecond;
    settings.scaling = play.scaling;
    Player player(settings);
    // Zero-filled, width x height x 4 bytes: 16384 for 64 x 64.
    PlayedFrame frame{play.width, play.height, std::vector<std::uint8_t>(std::size_t{play.width} * play.height * 4)};
    std::string error;
    if (!player.StartGraphics(error)) {
        ADD_FAILURE() << error;
        return frame;
    }
    player.LoadScene(document);
    for (int i = 0; i < play.frames; ++i) EXPECT_TRUE(player.RenderFrame());
    PlayedFrame read;
    EXPECT_TRUE(player.ReadFrame(read.rgba, read.width, read.height));
    EXPECT_EQ(read.width, play.width);
    EXPECT_EQ(read.height, play.height);
    // The read frame replaces the black one only if its size and byte count both fit, since
    // Channel indexes without a check.
    if (read.width == play.width && read.height == play.height && read.rgba.size() == frame.rgba.size()) frame = read;
    return frame;
}

}  // namespace test_support
