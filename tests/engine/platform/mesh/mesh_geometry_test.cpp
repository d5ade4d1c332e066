// Vertex normals and bounding spheres of prepared meshes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/mesh/mesh_geometry.h"

using platform::BoundingSphere;
using platform::MeshVertex;

namespace {

MeshVertex At(float x, float y, float z) { return MeshVertex{{x, y, z}, {0, 0, 0}, {0, 0}}; }

void ExpectNormal(const MeshVertex& v, double x, double y, double z) {
    EXPECT_NEAR(v.normal[0], x, 1e-6);
    EXPECT_NEAR(v.normal[1], y, 1e-6);
    EXPECT_NEAR(v.normal[2], z, 1e-6);
}

}  // namespace

// Left-handed, x right, y up, z away from the viewer: (0,0,0) -> (0,1,0) -> (1,0,0) runs clockwise
// on screen, so it faces the viewer, who looks along +z: its normal points to -z.
TEST(XMeshGeometry, ClockwiseTriangleFacesTheViewer) {
    const float bottomLeft[3] = {0, 0, 0}, topLeft[3] = {0, 1, 0}, bottomRight[3] = {1, 0, 0};
    float normal[3];
    platform::TriangleNormal(bottomLeft, topLeft, bottomRight, normal);
    EXPECT_FLOAT_EQ(normal[0], 0.0f);
    EXPECT_FLOAT_EQ(normal[1], 0.0f);
    EXPECT_FLOAT_EQ(normal[2], -1.0f);
    platform::TriangleNormal(bottomLeft, bottomRight, topLeft, normal);  // counter-clockwise
    EXPECT_FLOAT_EQ(normal[2], 1.0f);
}

// Vertex 0 is shared by a triangle in the plane z = 0 (facing -z, 90 degrees at vertex 0, small)
// and a triangle in the plane x = 0 (facing -x, 45 degrees at vertex 0, large). Weighting by angle
// gives the -z side twice the pull of the -x side, whatever the areas; a vertex used by no
// triangle, or only by a degenerate one, keeps a zero normal.
TEST(XMeshGeometry, VertexNormalsAreAngleWeightedSumsOfFaceNormals) {
    std::vector<MeshVertex> vertices = {
        At(0, 0, 0),                                     // 0: shared
        At(0, 1, 0), At(1, 0, 0),                        // 1, 2: right angle at 0, in z = 0
        At(0, 0, 10), At(0, 10, 10),                     // 3, 4: 45 degrees at 0, in x = 0
        At(5, 5, 5),                                     // 5: unused
        At(7, 7, 7), At(8, 8, 8), At(9, 9, 9),           // 6, 7, 8: a degenerate triangle
    };
    const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 3, 4, 6, 7, 8};
    platform::ComputeVertexNormals(vertices, indices);

    const double quarter = std::numbers::pi / 2, eighth = std::numbers::pi / 4;
    const double length = std::hypot(quarter, eighth);
    ExpectNormal(vertices[0], -eighth / length, 0.0, -quarter / length);
    ExpectNormal(vertices[1], 0, 0, -1);
    ExpectNormal(vertices[3], -1, 0, 0);
    for (const int unused : {5, 6, 7, 8}) ExpectNormal(vertices[unused], 0, 0, 0);
}

// The centre is the mean of the positions (not the middle of the box around them), and the radius
// the largest distance from it.
TEST(XMeshGeometry, BoundingSphereIsCentredOnTheMeanPosition) {
    const std::vector<MeshVertex> points = {At(0, 1, -2), At(1, 1, -2), At(2, 1, -2), At(6, 1, -2)};
    const BoundingSphere sphere = platform::ComputeBoundingSphere(points);
    EXPECT_FLOAT_EQ(sphere.centre[0], 2.25f);
    EXPECT_FLOAT_EQ(sphere.centre[1], 1.0f);
    EXPECT_FLOAT_EQ(sphere.centre[2], -2.0f);
    EXPECT_FLOAT_EQ(sphere.radius, 3.75f);

    const BoundingSphere none = platform::ComputeBoundingSphere({});
    EXPECT_EQ(none.radius, 0.0f);
}
