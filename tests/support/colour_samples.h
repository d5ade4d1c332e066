#pragma once
// Screenshots and region checks on them: a screenshot file's pixels, the mean colour of a small
// square, and whether it is near a colour, with the tolerance that software rendering and scaling
// need.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image/image_decoder.h"

namespace test_support {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The RGBA rows of a screenshot a tool wrote to `file`, with its size; empty when it cannot be read.
inline std::vector<std::uint8_t> ScreenshotPixels(const std::string& file, int& width, int& height) {
    platform::image::DecodedImage image;
    std::string error;
    if (!platform::image::DecodeImageFile(file, image, error)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return image.pixels;
}

// The mean colour of a square of `side` pixels centred on (x, y) of RGBA rows `width` wide.
inline Rgb MeanColour(const std::vector<std::uint8_t>& rgba, int width, int x, int y, int side = 8) {
    Rgb sum;
    int count = 0;
    for (int row = y - side / 2; row < y + side / 2; ++row) {
        for (int column = x - side / 2; column < x + side / 2; ++column) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++count;
        }
    }
    return {sum.r / count, sum.g / count, sum.b / count};
}

// Within 48 of 0xRRGGBB on every channel.
inline bool Near(const Rgb& colour, std::uint32_t rgb) {
    const auto close = [](int value, std::uint32_t expected) { return std::abs(value - static_cast<int>(expected)) < 48; };
    return close(colour.r, (rgb >> 16) & 0xff) && close(colour.g, (rgb >> 8) & 0xff) && close(colour.b, rgb & 0xff);
}

}  // namespace test_support
