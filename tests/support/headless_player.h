#pragma once
// Plays a document in a headless player of the test's own, in fixed steps, and reads a frame back.

#include <cstdint>
#include <optional>
#include <vector>

#include "app/player/player.h"

namespace test_support {

struct PlayedFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // rows top-down

    // Channel `c` (0 red, 1 green, 2 blue) of the pixel at (x, y).
    int Channel(std::uint32_t x, std::uint32_t y, int c) const {
        return rgba[(std::size_t{y} * width + x) * 4 + static_cast<std::size_t>(c)];
    }
};

struct HeadlessPlay {
    std::uint32_t width = 64;
    std::uint32_t height = 64;
    double framesPerSecond = 10.0;  // the fixed step
    std::optional<PictureScaling> scaling;
    int frames = 1;  // the frame read back is the last of these
};

// A player that cannot start, or a frame of another size, fails the calling test and gives a
// black frame of the size asked for.
PlayedFrame PlayHeadless(const std::vector<std::uint8_t>& document, const HeadlessPlay& play);

}  // namespace test_support
