#include "layers/glass_ball/ball_square_pieces.h"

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

float DiscRadius() { return kDiscApothem / static_cast<float>(std::cos(std::numbers::pi / kPieceSides)); }

// The quads between each side of the inner polygon and its two rays' points on the outside.
template <class Outside>
std::vector<SquareTriangle> Band(float innerRadius, Outside outside) {
    std::vector<SquareTriangle> triangles;
    triangles.reserve(2 * kPieceSides);
    for (unsigned side = 0; side < kPieceSides; ++side) {
        const unsigned next = (side + 1) % kPieceSides;
        const SquarePoint inner = PolygonVertex(side, innerRadius);
        const SquarePoint nextInner = PolygonVertex(next, innerRadius);
        triangles.push_back({inner, outside(side), outside(next)});
        triangles.push_back({inner, outside(next), nextInner});
    }
    return triangles;
}

}  // namespace

std::vector<SquareTriangle> DiscTriangles() {
    std::vector<SquareTriangle> triangles;
    triangles.reserve(kPieceSides);
    for (unsigned side = 0; side < kPieceSides; ++side) {
        triangles.push_back({kCentre, PolygonVertex(side, DiscRadius()), PolygonVertex((side + 1) % kPieceSides, DiscRadius())});
    }
    return triangles;
}

std::vector<SquareTriangle> RingTriangles() {
    return Band(kRingInnerRadius, [](unsigned side) { return PolygonVertex(side, DiscRadius()); });
}

std::vector<SquareTriangle> CornerTriangles() {
    return Band(DiscRadius(), [](unsigned side) { return OnSquareEdge(PolygonVertex(side, DiscRadius())); });
}

}  // namespace glass_ball
