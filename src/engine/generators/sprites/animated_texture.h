#pragma once
// The textures of a sprite image: one for a still picture, several for a frame sequence that
// steps on the generator clock, each frame shown for its own duration (scaled seconds).

#include <cstdint>
#include <vector>

#include "document/texture_set.h"

template <class Base>
class AnimatedTexture : public Base {
public:
    // Takes the pictures, durations and size of a loaded image.
    void AssignTextures(const TextureSet& set)
    {
        textures = set.textures;
        frameTimes = set.frameTimes;
        width = set.width;
        height = set.height;
        aspect = set.aspect;
        current = 0;
        lastSwitch = 0.0f;
    }

    // Shows the next frame once the current one has had its time; true when it switched. A still
    // picture has no durations and never switches.
    bool Advance(float clock)
    {
        if (frameTimes.empty() || !(clock - lastSwitch > frameTimes[current])) return false;
        lastSwitch = clock;
        current = (current + 1) % frameTimes.size();
        return true;
    }

    // Null when the frame has no picture (it did not load, or there are more durations than
    // pictures).
    platform::gfx::TexturePtr CurrentTexture() const override
    {
        return current < textures.size() ? textures[current] : nullptr;
    }

    std::vector<platform::gfx::TexturePtr> textures;
    std::vector<float> frameTimes;  // scaled seconds per frame
    std::uint32_t width = 0;        // pixels
    std::uint32_t height = 0;       // pixels
    float aspect = 1.0f;            // height / width
    std::size_t current = 0;        // the frame shown
    float lastSwitch = 0.0f;        // generator clock at the last switch
};
