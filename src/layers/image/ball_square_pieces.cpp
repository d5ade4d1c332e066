#include "layers/image/ball_square_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glass_ball {
namespace {

constexpr SquarePoint kCentre{0.5f, 0.5f};

// Vertex `side` of a polygon of circumradius `radius`; vertex 0 points at a corner of the square.
SquarePoint PolygonVertex(unsigned side, float radius) {
    const double angle = std::numbers::pi * (0.25 + 2.0 * side / kPieceSides);
    return {0.5f + radius * static_cast<float>(std::cos(angle)), 0.5f + radius * static_cast<float>(std::sin(angle))};
}

// Where the ray from the centre through `point` leaves the square.
SquarePoint OnSquareEdge(SquarePoint point) {
    const float du = point.u - 0.5f;
    const float dv = point.v - 0.5f;
    const float reach = 0.5f / std::max(std::abs(du), std::abs(dv));
    return {0.5f + du * reach, 0.5f + dv * reach};
}

}  // namespace

std::vector<SquareTriangle> DiscTriangles() {
    const float radius = kDiscApothem / static_cast<float>(std::cos(std::numbers::pi / kPieceSides));
    std::vector<SquareTriangle> triangles;
    triangles.reserve(kPieceSides);
    for (unsigned side = 0; side < kPieceSides; ++side) {
        triangles.push_back({kCentre, PolygonVertex(side, radius), PolygonVertex((side + 1) % kPieceSides, radius)});
    }
    return triangles;
}

std::vector<SquareTriangle> FrameTriangles() {
    std::vector<SquareTriangle> triangles;
    triangles.reserve(2 * kPieceSides);
    for (unsigned side = 0; side < kPieceSides; ++side) {
        const SquarePoint inner = PolygonVertex(side, kFrameHoleRadius);
        const SquarePoint nextInner = PolygonVertex((side + 1) % kPieceSides, kFrameHoleRadius);
        const SquarePoint outer = OnSquareEdge(inner);
        const SquarePoint nextOuter = OnSquareEdge(nextInner);
        triangles.push_back({inner, outer, nextOuter});
        triangles.push_back({inner, nextOuter, nextInner});
    }
    return triangles;
}

}  // namespace glass_ball
