#pragma once
// Mesh preparation from .x mesh files (text or binary form).
//
// Every Mesh object of the file is merged into one mesh: frame transforms are applied to the
// positions, polygons are fanned into triangles (corner 0, i, i + 1), and corners that agree in
// position, stored normal and texture coordinate share one vertex. Positions, texture coordinates
// and triangle winding are the file's own: left-handed, v running down the picture, and a
// triangle facing the viewer when its corners run clockwise. Vertex normals are then recomputed
// from the triangles (see ComputeVertexNormals), missing texture coordinates are (0, 0), and the
// bounding sphere is taken over the vertex positions (see ComputeBoundingSphere).
//
// Order: meshes of frames come first (frames depth first, in file order), top-level meshes last;
// within a Mesh object the faces are grouped by material, in material order, each group in file
// order. Vertices are numbered in the order the triangles first use them, which is the file's
// order when its faces use the vertices in ascending order. Positions no face uses are dropped.
//
// A mesh that would need more than 65535 vertices is refused, as is anything damaged, hostile or
// beyond the limits in x_file_check.h.

#include <cstdint>
#include <span>
#include <string>

#include "platform/mesh/mesh_data.h"

namespace platform {

// On success fills `out` and returns true; otherwise leaves `out` untouched, returns false and
// says why in `error`.
bool LoadXMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::string& error);

// The same for the X file at `path`.
bool LoadXMeshFile(const std::string& path, MeshData& out, std::string& error);

}  // namespace platform
