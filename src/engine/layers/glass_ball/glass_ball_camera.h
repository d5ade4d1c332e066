#pragma once
// Where the glass ball stands and what it shows: the terms the ball's size and zoom give, and the
// camera of its two kinds of pass. The ball is a 512-unit square at the origin of a 3D world (y
// up), seen by a perspective camera on the z axis; the scene texture is laid onto it through a
// texture matrix on the camera-space position, so that the ball shows the scene magnified (and
// swayed, or scrolled) while the overlays and the mask see the target's own background.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"
#include "platform/math/matrix4.h"
#include "render/target_size.h"

inline constexpr float kBallHalfSize = 256.0f;  // world units from the ball square's centre to its edges

// The terms a layout gives the camera; a new layer starts with these values.
struct BallGeometry {
    float eyeDistance = -600.0f;  // E: the eye's z (negative: in front of the ball)
    float ballScale = 1.0f;       // R: how much of the scene the ball shows, inverted
    float swayAmplitude = 0.0f;   // A: texture units of sideways sway at full swing
    float contentHeight = 1.0f;   // k: the background's share of the target's height
    float contentWidth = 1.0f;    // the background's share of the target's width
};

// E, R and A for `size` (percent) and `zoom`, with the content fractions kept.
void ComputeBallTerms(BallGeometry& geometry, std::uint32_t size, std::uint32_t zoom);

// Everything the camera is made from.
struct BallCameraInput {
    BallGeometry geometry;
    std::int32_t positionX = 0;  // ball offset in units of the ball camera, x to the right
    std::int32_t positionY = 0;  // y downwards
    std::uint32_t zoom = 0;
    float sway = 0.0f;  // -1..1
    bool backgroundPicture = false;   // a picture with bars (the gradient in its place when it did not load)
    bool backgroundStretch = false;   // the background picture fills the target
    TargetSize target;                // pixels
    TargetSize backBuffer;            // pixels
    std::uint32_t pictureWidth = 0;   // pixels of the layer's picture
    std::uint32_t pictureHeight = 0;
    std::uint32_t backgroundWidth = 0;  // pixels of the background picture
    std::uint32_t backgroundHeight = 0;
};

struct BallCamera {
    platform::math::Matrix4 world;
    platform::math::Matrix4 view;
    platform::math::Matrix4 projection;
    // For stage 1's camera-space position: u = x _11 + _41, v = y _22 + _42.
    platform::math::Matrix4 texture;
};

// `ballPass`: the camera of the ball itself, whose texture matrix shows the scene; otherwise the
// camera of the overlays and the mask, whose texture matrix matches the background on the target.
BallCamera ComputeBallCamera(const BallCameraInput& input, bool ballPass);

// The target pixels (of a target of `size`) that the ball's square covers whatever the rounding,
// under `camera`: its projected box, a pixel in from each edge, within the target.
platform::gfx::ScissorRect BallSquarePixels(const BallCamera& camera, TargetSize size);

// The parts of a target of `size` around `inner`: above, below, left and right of it (some may be
// empty).
std::array<platform::gfx::ScissorRect, 4> PixelsAround(const platform::gfx::ScissorRect& inner, TargetSize size);
