#pragma once
// The ball's square cut along two regular polygons about the mask's circle, so that neither the
// ball nor the mask is drawn where it would change nothing:
//
//   the disc   the polygon just outside the circle: the ball shows only inside it, since the mask
//              is fully opaque at every pixel centre outside it
//   the frame  the square less the polygon just inside the circle: the mask is fully clear at
//              every pixel centre inside that polygon
//
// Both polygons have a vertex on each ray through a corner of the square, so the frame splits
// into convex quads between the polygon and the square's edge. Points are in the square's texture
// coordinates (0..1, its centre at 0.5); the margins allow for the half texel between the mask's
// centre and the square's and for the reach of linear filtering.

#include <array>
#include <vector>

namespace glass_ball {

struct SquarePoint {
    float u = 0.0f;
    float v = 0.0f;
};
using SquareTriangle = std::array<SquarePoint, 3>;

inline constexpr unsigned kPieceSides = 96;            // a multiple of 4
inline constexpr float kDiscApothem = 511.0f / 1024;   // mask texels over the mask's side; its circle: 508
inline constexpr float kFrameHoleRadius = 505.0f / 1024;

std::vector<SquareTriangle> DiscTriangles();
std::vector<SquareTriangle> FrameTriangles();

}  // namespace glass_ball
