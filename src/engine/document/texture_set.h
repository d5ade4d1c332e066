#pragma once
// The loaded form of one picture link: one texture for a still picture, several with their frame
// times for an animation.

#include <cstdint>
#include <vector>

#include "platform/gfx/device.h"

struct TextureSet {
    std::vector<platform::gfx::TexturePtr> textures;  // null entries for frames that did not load
    std::vector<float> frameTimes;                    // seconds per frame; empty for a still picture
    std::uint32_t width = 0;                          // of the last frame loaded, in pixels
    std::uint32_t height = 0;
    float aspect = 1.0f;                              // height / width

    bool Empty() const { return textures.empty(); }
};
