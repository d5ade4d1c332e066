// Mesh preparation from X files: the file's coordinates, texture coordinates and winding come
// through unchanged, polygons are fanned, meshes and materials merge into one mesh, frame
// transforms apply, normals are recomputed and the bounding sphere is taken.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/mesh/x_mesh_loader.h"
#include "engine/platform/mesh/x_test_files.h"

using platform::MeshData;
using platform::MeshVertex;
using xmesh_test::BinaryCube;
using xmesh_test::TextBytes;

namespace {

using xmesh_test::kCube;
using xmesh_test::kCubeFaces;
using xmesh_test::kCubePositions;
using xmesh_test::kCubeUvs;
using xmesh_test::Position;
using Triangle = std::array<int, 3>;

// The cube's faces fanned from their first corner, in the file's numbering.
std::vector<Triangle> CubeFans() {
    std::vector<Triangle> fans;
    for (const auto& face : kCubeFaces) {
        fans.push_back({int(face[0]), int(face[1]), int(face[2])});
        fans.push_back({int(face[0]), int(face[2]), int(face[3])});
    }
    return fans;
}

MeshData Load(const std::vector<std::uint8_t>& bytes) {
    MeshData mesh;
    std::string error;
    EXPECT_TRUE(platform::LoadXMesh(bytes, mesh, error)) << error;
    return mesh;
}

MeshData Load(const std::string& text) { return Load(TextBytes(text)); }

Position PositionOf(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// Maps every vertex of the mesh to the index of the reference position it sits on exactly, or -1.
std::vector<int> MatchPositions(const MeshData& mesh, const std::vector<Position>& reference) {
    std::vector<int> match;
    for (const MeshVertex& v : mesh.vertices) {
        const auto found = std::find(reference.begin(), reference.end(), PositionOf(v));
        match.push_back(found == reference.end() ? -1 : int(found - reference.begin()));
    }
    return match;
}

// The mesh's triangles in the reference numbering given by `match`.
std::vector<Triangle> MappedTriangles(const MeshData& mesh, const std::vector<int>& match) {
    std::vector<Triangle> triangles;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        triangles.push_back({match[mesh.indices[i]], match[mesh.indices[i + 1]], match[mesh.indices[i + 2]]});
    }
    return triangles;
}

// Vertices, indices and counts agree with one another.
void ExpectConsistent(const MeshData& mesh) {
    EXPECT_EQ(mesh.vertexCount, mesh.vertices.size());
    EXPECT_EQ(std::size_t{mesh.faceCount} * 3, mesh.indices.size());
    for (const std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertexCount);
}

}  // namespace

TEST(XMeshLoad, CubeKeepsTheFilesCoordinatesUvsAndWinding) {
    const MeshData mesh = Load(kCube);
    ExpectConsistent(mesh);
    EXPECT_EQ(mesh.vertexCount, 8u);
    EXPECT_EQ(mesh.faceCount, 12u);

    // Each vertex sits exactly on one of the file's positions (no z mirror), with that position's
    // texture coordinates (no v flip).
    const std::vector<int> match = MatchPositions(mesh, kCubePositions);
    ASSERT_EQ(std::set<int>(match.begin(), match.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        EXPECT_EQ(mesh.vertices[v].uv[0], kCubeUvs[match[v]][0]) << "vertex " << v;
        EXPECT_EQ(mesh.vertices[v].uv[1], kCubeUvs[match[v]][1]) << "vertex " << v;
    }
    // Each face fanned from its first corner, corners in the file's order.
    EXPECT_EQ(MappedTriangles(mesh, match), CubeFans());
}

// Recomputed normals point outwards along the cube's diagonals: clockwise faces face out, and each
// of the three faces at a corner pulls equally although the fan gives a corner one or two
// triangles of a face.
TEST(XMeshLoad, CubeNormalsAreRecomputedPointingOutwards) {
    const MeshData mesh = Load(kCube);
    const double third = 1.0 / std::sqrt(3.0);
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(v.normal[0], (v.position[0] - 1.0f) * third, 1e-6);
        EXPECT_NEAR(v.normal[1], (v.position[1] - 2.0f) * third, 1e-6);
        EXPECT_NEAR(v.normal[2], (v.position[2] - 3.0f) * third, 1e-6);
    }
}

TEST(XMeshLoad, BoundingSphereOfTheCube) {
    const MeshData mesh = Load(kCube);
    EXPECT_FLOAT_EQ(mesh.bounds.centre[0], 1.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.centre[1], 2.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.centre[2], 3.0f);
    EXPECT_FLOAT_EQ(mesh.bounds.radius, std::sqrt(3.0f));
}

TEST(XMeshLoad, BinaryFormGivesTheSameMeshAsTheTextForm) {
    const MeshData text = Load(kCube);
    const MeshData binary = Load(BinaryCube());
    ASSERT_EQ(binary.vertexCount, text.vertexCount);
    ASSERT_EQ(binary.indices, text.indices);
    for (std::size_t v = 0; v < text.vertices.size(); ++v) {
        EXPECT_EQ(PositionOf(binary.vertices[v]), PositionOf(text.vertices[v]));
        EXPECT_EQ(binary.vertices[v].uv[0], text.vertices[v].uv[0]);
        EXPECT_EQ(binary.vertices[v].uv[1], text.vertices[v].uv[1]);
    }
}

// A polygon of n corners, clockwise on screen, becomes the fan (0,1,2) (0,2,3) ... (0,n-2,n-1) in
// the file's numbering, every triangle facing the viewer.
TEST(XMeshLoad, PolygonsAreFannedFromTheirFirstCorner) {
    struct Case {
        int corners;
        std::vector<std::uint16_t> fan;
    };
    const Case cases[] = {
        {3, {0, 1, 2}},
        {4, {0, 1, 2, 0, 2, 3}},
        {5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        std::string text = "xof 0303txt 0032\nMesh Polygon {\n" + std::to_string(c.corners) + ";\n";
        for (int k = 0; k < c.corners; ++k) {
            const double angle = -2.0 * std::numbers::pi * k / c.corners;  // clockwise
            char line[96];
            std::snprintf(line, sizeof line, "%.6f;%.6f;5.000000;%s\n", std::cos(angle), std::sin(angle),
                          k + 1 < c.corners ? "," : ";");
            text += line;
        }
        text += "1;\n" + std::to_string(c.corners) + ";";
        for (int k = 0; k < c.corners; ++k) text += std::to_string(k) + (k + 1 < c.corners ? "," : ";;\n}\n");

        const MeshData mesh = Load(text);
        EXPECT_EQ(mesh.vertexCount, std::uint32_t(c.corners));
        EXPECT_EQ(mesh.faceCount, std::uint32_t(c.corners - 2));
        EXPECT_EQ(mesh.indices, c.fan);
        for (const MeshVertex& v : mesh.vertices) EXPECT_NEAR(v.normal[2], -1.0f, 1e-6);
    }
}

// Two quads sharing an edge, the first with material 1 and the second with material 0: still one
// vertex list in which the shared corners appear once, and all four triangles with their winding.
// The file has no texture coordinates, so all are (0, 0).
TEST(XMeshLoad, MaterialsDoNotSplitTheMesh) {
    const char* text = R"(xof 0303txt 0032
Mesh Strip {
 6;
 0.0;0.0;0.5;, 0.0;1.0;0.5;, 1.0;1.0;0.5;, 1.0;0.0;0.5;, 2.0;1.0;0.5;, 2.0;0.0;0.5;;
 2;
 4;0,1,2,3;,
 4;3,2,4,5;;
 MeshMaterialList {
  2;
  2;
  1,
  0;;
  Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
  Material Green { 0.0;1.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }
 }
}
)";
    const std::vector<Position> positions = {{0, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f},
                                             {1, 0, 0.5f}, {2, 1, 0.5f}, {2, 0, 0.5f}};
    const MeshData mesh = Load(text);
    ExpectConsistent(mesh);
    EXPECT_EQ(mesh.vertexCount, 6u);
    EXPECT_EQ(mesh.faceCount, 4u);
    const std::vector<int> match = MatchPositions(mesh, positions);
    ASSERT_EQ(std::set<int>(match.begin(), match.end()), (std::set<int>{0, 1, 2, 3, 4, 5}));
    const std::vector<Triangle> triangles = MappedTriangles(mesh, match);
    EXPECT_EQ(std::multiset<Triangle>(triangles.begin(), triangles.end()),
              (std::multiset<Triangle>{{0, 1, 2}, {0, 2, 3}, {3, 2, 4}, {3, 4, 5}}));
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_EQ(v.uv[0], 0.0f);
        EXPECT_EQ(v.uv[1], 0.0f);
        EXPECT_NEAR(v.normal[2], -1.0f, 1e-6);
    }
}

// Frame matrices are row-vector matrices in the file's left-handed space (p' = p M, translation in
// the last row) and nest from the inside out. A Mesh outside every frame is not moved, even next
// to a root frame that is.
TEST(XMeshLoad, FrameTransformsApplyAsTheFileStatesThem) {
    const char* text = R"(xof 0303txt 0032
Frame Root {
 FrameTransformMatrix { 1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 10.0,20.0,30.0,1.0;; }
 Mesh InRoot { 3; 1.0;2.0;3.0;, 1.0;3.0;3.0;, 2.0;2.0;3.0;; 1; 3;0,1,2;; }
 Frame Turned {
  # a quarter turn about y: (x, y, z) -> (z, y, -x)
  FrameTransformMatrix { 0.0,0.0,-1.0,0.0, 0.0,1.0,0.0,0.0, 1.0,0.0,0.0,0.0, 0.0,0.0,0.0,1.0;; }
  Mesh InTurned { 3; 1.0;2.0;3.0;, 1.0;3.0;3.0;, 2.0;2.0;3.0;; 1; 3;0,1,2;; }
 }
}
Mesh Outside { 3; 1.0;2.0;3.0;, 1.0;3.0;3.0;, 2.0;2.0;3.0;; 1; 3;0,1,2;; }
)";
    const MeshData mesh = Load(text);
    ExpectConsistent(mesh);
    EXPECT_EQ(mesh.faceCount, 3u);
    std::set<Position> positions;
    for (const MeshVertex& v : mesh.vertices) positions.insert(PositionOf(v));
    EXPECT_EQ(positions, (std::set<Position>{
                             {11, 22, 33}, {11, 23, 33}, {12, 22, 33},  // InRoot: moved by (10, 20, 30)
                             {13, 22, 29}, {13, 23, 29}, {13, 22, 28},  // InTurned: turned, then moved
                             {1, 2, 3},    {1, 3, 3},    {2, 2, 3},     // Outside: where it was
                         }));
}

// A vertex list holds at most 65535 vertices, counting the vertices a differing stored normal
// splits off a shared corner.
TEST(XMeshLoad, AtMost65535Vertices) {
    struct Case {
        const char* name;
        std::uint32_t triangles, unused;
        bool split;
        bool loads;
    };
    const Case cases[] = {
        {"65535 vertices", 21845, 0, false, true},
        {"65536 positions", 21845, 1, false, false},
        {"65535 positions, three of them split", 21845, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        std::string error;
        const bool loaded =
            platform::LoadXMesh(TextBytes(xmesh_test::TriangleSoup(c.triangles, c.unused, c.split)), mesh, error);
        EXPECT_EQ(loaded, c.loads) << error;
        if (c.loads) {
            EXPECT_EQ(mesh.vertexCount, 65535u);
        } else {
            EXPECT_NE(error.find("65535"), std::string::npos) << error;
        }
    }
}

TEST(XMeshLoad, FromAFile) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "xmesh_load_cube.x";
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(path.string(), TextBytes(kCube), error)) << error;
    MeshData mesh;
    EXPECT_TRUE(platform::LoadXMeshFile(path.string(), mesh, error)) << error;
    EXPECT_EQ(mesh.indices, Load(kCube).indices);
    std::filesystem::remove(path);

    EXPECT_FALSE(platform::LoadXMeshFile(path.string(), mesh, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
}
