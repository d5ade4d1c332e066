#pragma once
// Geometry computed over a prepared mesh: vertex normals and the bounding sphere.

#include <cstdint>
#include <span>

#include "platform/mesh/mesh_data.h"

namespace platform {

// The unit normal of the triangle (v0, v1, v2): normalize(cross(v1 - v0, v2 - v0)), or zero when
// the triangle has no area. In our left-handed coordinates (x right, y up, z away from the
// viewer) a triangle whose corners run clockwise on screen gets a normal pointing at the viewer
// (towards -z for a triangle in a plane of constant z).
void TriangleNormal(const float v0[3], const float v1[3], const float v2[3], float out[3]);

// Replaces every vertex normal by the normalised sum of the unit normals of the triangles that
// use the vertex, each weighted by the triangle's angle at that vertex (in radians), so that the
// result does not depend on how a polygon was cut into triangles or on the triangles' sizes. A
// vertex used by no triangle, or whose sum cancels out, gets a zero normal. Indices must be in
// range.
void ComputeVertexNormals(std::span<MeshVertex> vertices, std::span<const std::uint16_t> indices);

// Centre = the mean of the vertex positions; radius = the largest distance from that centre to a
// vertex. Sums are taken in double precision. An empty span gives a zero sphere.
BoundingSphere ComputeBoundingSphere(std::span<const MeshVertex> vertices);

}  // namespace platform
