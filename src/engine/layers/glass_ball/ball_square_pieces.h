#pragma once
// The ball's square cut along two regular polygons about the mask's circle, so that neither the
// ball nor the mask is drawn where it would change nothing, and the mask is blended only where its
// edge is:
//
//   the disc     the polygon just outside the circle: the ball shows only inside it, since the
//                mask is fully opaque at every pixel centre outside it
//   the ring     between the polygon just inside the circle and the disc's: the mask's edge, the
//                only place where it is neither fully clear nor fully opaque
//   the corners  the square less the disc: the background alone
//
// Both polygons have a vertex on each ray through a corner of the square, so the bands between
// them, and between the disc and the square's edge, split into convex quads. Points are in the
// square's texture coordinates (0..1, its centre at 0.5); the margins allow for the half texel
// between the mask's centre and the square's and for the reach of linear filtering.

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
inline constexpr float kRingInnerRadius = 505.0f / 1024;

std::vector<SquareTriangle> DiscTriangles();
std::vector<SquareTriangle> RingTriangles();
std::vector<SquareTriangle> CornerTriangles();

}  // namespace glass_ball
