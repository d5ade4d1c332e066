#pragma once
// Pre-flight check of X-file bytes before they are handed to the import library.
//
// The library's X reader (Assimp 5.2) trusts the file: it sizes arrays from counts read from the
// file before reading the elements, does not check normal, colour, skin-weight and material
// indices against the arrays they index, accepts a vertex index equal to the vertex count, copies
// frame names into fixed 1024-byte buffers, and recurses once per nested frame. A damaged or
// hostile file can therefore make it allocate gigabytes, read or write outside its arrays, or run
// out of stack. This check walks the file with the same tokenizer rules and the same grammar the
// reader uses, but strictly: it refuses everything the reader would misread, every count or index
// out of range, and everything beyond the limits below. Only bytes that pass it reach the library.
//
// Only the plain text ("txt ") and binary ("bin ") forms are accepted; the compressed forms
// ("tzip", "bzip") are refused.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct XFileLimits {
    // The largest file the loader takes; CheckXFile leaves the size to its caller.
    static constexpr std::size_t kMaxBytes = std::size_t{32} << 20;
    // One vertex list with 16-bit indices.
    static constexpr std::uint32_t kMaxVertices = 65535;
    // Triangles of the whole file once every face is fanned; this also bounds the face count of
    // each Mesh object.
    static constexpr std::uint32_t kMaxTriangles = std::uint32_t{1} << 18;
    // Normals of one MeshNormals object, weights of one SkinWeights object, animation keys of the
    // whole file.
    static constexpr std::uint32_t kMaxElements = std::uint32_t{1} << 20;
    // Frames nested in one another.
    static constexpr int kMaxFrameDepth = 64;
    // Frames, meshes, materials, animations and skin-weight sets together.
    static constexpr std::uint32_t kMaxObjects = 4096;
    // Names and strings; the library keeps names in 1024-byte buffers with a terminating zero.
    static constexpr std::size_t kMaxNameBytes = 1023;
    // Bound on the library's work for one mesh when it splits the mesh by material and maps the
    // skin weights onto each part (roughly materials x faces plus, per skin-weight set,
    // materials x vertices + corners + weights).
    static constexpr std::uint64_t kMaxMeshWork = std::uint64_t{1} << 26;
};

// What the check learnt about the file, used to verify the library's result.
struct XFileShape {
    std::uint32_t meshCount = 0;        // Mesh objects
    std::uint32_t positionCount = 0;    // vertex positions, summed over all Mesh objects
    std::uint32_t polygonCount = 0;     // faces as stored (any number of corners from 3 up)
    std::uint32_t cornerCount = 0;      // face corners, summed over all faces
    std::uint32_t triangleCount = 0;    // triangles after fanning each face
    bool hasTopLevelMeshes = false;     // a Mesh object outside every Frame
};

// Returns true when the bytes are a text or binary X file the library can read safely, and fills
// `shape`; otherwise returns false and says why in `error`.
bool CheckXFile(std::span<const std::uint8_t> bytes, XFileShape& shape, std::string& error);

}  // namespace platform
