#pragma once
// Runs `lumoraplay render` on a document the test wrote (headless, no sound) and decodes the
// frames it wrote.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/decoded_image.h"

struct RenderRequest {
    std::uint32_t width = 320;
    std::uint32_t height = 240;
    double at = 0.0;  // seconds
    int frames = 1;
    double fps = 30.0;
};

// The frames in order; a failed run or an unreadable frame fails the calling test and gives fewer.
std::vector<platform::image::DecodedImage> RenderDocument(const std::vector<std::uint8_t>& document,
                                                          const RenderRequest& request);
