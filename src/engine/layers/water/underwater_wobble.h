#pragma once
// The pieces of the underwater wobble: the ripple map, the camera and quad it is drawn with, and
// the drifting ripple coordinates.
//
// The ripple map is 512 x 512 V8U8: texel (row i, column j) holds the displacement of length 64
// at the angle theta = 2 pi ((i + j) / 512 - 1), computed in single precision as the layer always
// has, so the bytes are exactly those of every earlier run. The wobble camera looks from
// (0, 0, -100) at the origin with a vertical field of view of 1 radian (the view spans +-54.63
// units there); the quad spans +-54.7 units, so it covers the whole target.

#include <array>
#include <cstdint>

#include "platform/gfx/device.h"
#include "render/picture_placement.h"
#include "render/target_size.h"

namespace underwater {

inline constexpr std::uint32_t kRippleMapSize = 512;  // texels on each side
inline constexpr float kQuadHalfSide = 54.7f;         // units of the wobble camera's plane

struct RippleTexel {
    std::int8_t du = 0;
    std::int8_t dv = 0;
};

RippleTexel RippleAt(std::uint32_t row, std::uint32_t column);

// The ripple map as a managed V8U8 texture of one level; null when the device refuses it.
platform::gfx::TexturePtr CreateRippleMap(platform::gfx::GfxDevice& device);

struct WobbleCamera {
    platform::math::Matrix4 view;
    platform::math::Matrix4 projection;
};
const WobbleCamera& TheWobbleCamera();

struct PlanePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The corners of `onTarget` (target pixels, (left, bottom) (left, top) (right, bottom) (right,
// top)) on the camera's plane, in the quad's vertex order: (left, top), (left, bottom), (right,
// top), (right, bottom). The plane's y points up, so the target's top row lands at the bottom and
// the quad's scene coordinates turn the scene the right way up again.
std::array<PlanePoint, 4> WobblePositions(const PictureRectangle& onTarget, TargetSize target);

// The ripple map's coordinates of the quad's four vertices at `clock` (scaled seconds): the map
// drifts by a quarter of itself per unit, the left and right edges running opposite ways.
std::array<PlanePoint, 4> RippleCoordinates(float clock);

}  // namespace underwater
