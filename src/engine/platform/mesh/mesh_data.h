#pragma once
// A prepared mesh as it is kept on the CPU side, ready to be copied into a vertex buffer and a
// 16-bit index buffer: position + normal + one texture coordinate pair per vertex, three indices
// per triangle.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

// The vertex layout the mesh shaders read: 32 bytes, tightly packed, in this order.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(MeshVertex) == 32, "a mesh vertex is 32 bytes");
static_assert(std::is_standard_layout_v<MeshVertex>);
static_assert(offsetof(MeshVertex, normal) == 12 && offsetof(MeshVertex, uv) == 24);

struct BoundingSphere {
    float centre[3];
    float radius;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Three per triangle. Coordinates are left-handed and a triangle faces the viewer when its
    // corners run clockwise on screen.
    std::vector<std::uint16_t> indices;
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    BoundingSphere bounds{};
};

}  // namespace platform
