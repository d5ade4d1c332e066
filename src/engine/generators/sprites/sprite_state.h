#pragma once
// The state of one sprite of a sprite generator, owned by the renderable that draws it. Lengths
// are picture pixels, velocities picture pixels per scaled second.

#include <cstdint>

#include "platform/math/matrix4.h"
#include "platform/math/vector3.h"

struct SpriteState {
    platform::math::Vector3 bounce;    // extra velocity added by a bounce at an edge
    platform::math::Vector3 velocity;  // the flow generators keep their wobble factor in z
    platform::math::Vector3 position;  // the sprite's centre; z stays 0
    float scale = 1.0f;
    platform::math::Matrix4 spin = platform::math::Matrix4::Identity();  // per-sprite rotation step
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
    float aspect = 1.0f;  // height over width of one animation frame of the image
    platform::math::Vector3 right{1.0f, 0.0f, 0.0f};  // the sprite's axes
    platform::math::Vector3 up{0.0f, 1.0f, 0.0f};
    float phase = 1.0f;      // brightness factor, normally 0..1
    float lastEvent = 0.0f;  // generator clock at the sprite's last random event
    std::uint32_t colour = 0;  // ARGB
    float phaseDir = 0.0f;     // signed phase rate per scaled second
};
