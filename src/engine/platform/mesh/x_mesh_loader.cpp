#include "platform/mesh/x_mesh_loader.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/mesh/mesh_geometry.h"
#include "platform/mesh/x_file_check.h"

namespace platform {

namespace {

// What the X importer of the library (Assimp 5.2) does to a file, and how it is undone here:
// - it mirrors everything along z to make the scene right-handed: positions, normals and frame
//   transforms (M becomes S M S with S = diag(1, 1, -1)). Applying the library's frame transform
//   to its position and negating z gives back the file's transformed position exactly;
// - it reverses the corner order of every face. Reading each face backwards restores it;
// - it stores texture coordinates as (u, 1 - v). Taking 1 - v again gives v back: exactly for v
//   in [0.5, 2], and otherwise to within one float rounding step (at most 2^-25 for v in [0, 0.5));
// - it gives every face corner its own vertex and splits each Mesh object into one part per
//   material, ordered by material. Corners that agree in position, stored normal and texture
//   coordinate are merged again; the parts are appended in the library's order;
// - it hangs Mesh objects that lie outside every frame on the scene's root node. When the file
//   has a single top-level frame, that node is the frame: the library then drops the frame's own
//   mesh list (leaking it) and moves the top-level meshes by the frame's transform. See
//   WithNeutralRoot.

// The library keeps one process-wide logger; make sure it is the silent default before the first
// import, so that nothing reaches the console.
void SilenceImportLog() {
    static const bool silenced = [] {
        Assimp::DefaultLogger::kill();
        return true;
    }();
    (void)silenced;
}

// An error message about the file being loaded.
std::string XFileError(const char* what) { return std::string("X file: ") + what; }

// The file followed by an empty top-level frame. With two or more top-level frames the library
// gives the scene a neutral root node of its own, so that top-level meshes hang there, unmoved,
// and no frame loses its meshes. The frame is written in the file's own form (text or binary).
std::vector<std::uint8_t> WithNeutralRoot(std::span<const std::uint8_t> bytes) {
    static constexpr char kText[] = "\nFrame {\n}\n";
    static constexpr std::uint8_t kBinary[] = {0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 'F',  'r',
                                               'a',  'm',  'e',  0x0a, 0x00, 0x0b, 0x00};
    std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
    const bool binary = bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "bin ", 4) == 0;
    if (binary) {
        out.insert(out.end(), std::begin(kBinary), std::end(kBinary));
    } else {
        out.insert(out.end(), kText, kText + sizeof kText - 1);
    }
    return out;
}

bool IsFinite(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

// Bytes of a vertex before its normal is recomputed, the normal holding the file's own normal:
// corners with equal bytes are one vertex.
struct VertexBytesHash {
    std::size_t operator()(const MeshVertex& v) const {
        unsigned char bytes[sizeof(MeshVertex)];
        std::memcpy(bytes, &v, sizeof bytes);
        std::size_t hash = 1469598103934665603ull;
        for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
        return hash;
    }
};

struct VertexBytesEqual {
    bool operator()(const MeshVertex& a, const MeshVertex& b) const {
        return std::memcmp(&a, &b, sizeof(MeshVertex)) == 0;
    }
};

using MeshTransforms = std::vector<aiMatrix4x4>;

void PlaceNode(const aiNode& node, const aiMatrix4x4& parent, std::vector<std::optional<aiMatrix4x4>>& placed) {
    const aiMatrix4x4 global = parent * node.mTransformation;
    for (unsigned int i = 0; i < node.mNumMeshes; ++i) {
        const unsigned int mesh = node.mMeshes[i];
        if (mesh < placed.size() && !placed[mesh]) placed[mesh] = global;
    }
    for (unsigned int i = 0; i < node.mNumChildren; ++i) {
        if (node.mChildren[i] != nullptr) PlaceNode(*node.mChildren[i], global, placed);
    }
}

// The transform of every mesh of the scene, from the frames that hold it.
bool PlaceMeshes(const aiScene& scene, MeshTransforms& transforms, std::string& error) {
    std::vector<std::optional<aiMatrix4x4>> placed(scene.mNumMeshes);
    PlaceNode(*scene.mRootNode, aiMatrix4x4(), placed);
    transforms.resize(scene.mNumMeshes);
    for (unsigned int i = 0; i < scene.mNumMeshes; ++i) {
        if (!placed[i]) {
            error = XFileError("the importer left a mesh outside every frame");
            return false;
        }
        transforms[i] = *placed[i];
    }
    return true;
}

// Collects the library's meshes into one vertex list and one triangle list in the file's
// coordinates.
class MeshMerger {
public:
    bool AddMesh(const aiMesh& mesh, const aiMatrix4x4& transform, std::string& error);
    bool MatchesShape(const XFileShape& shape) const;
    bool Finish(MeshData& out, std::string& error);

private:
    bool FileVertex(const aiMesh& mesh, unsigned int index, const aiMatrix4x4& transform, MeshVertex& out,
                    std::string& error) const;
    bool MapVertices(const aiMesh& mesh, const aiMatrix4x4& transform, std::vector<std::uint16_t>& map,
                     std::string& error);
    bool AddFace(const aiFace& face, const std::vector<std::uint16_t>& map, std::string& error);

    std::vector<MeshVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::unordered_map<MeshVertex, std::uint16_t, VertexBytesHash, VertexBytesEqual> lookup_;
    std::uint64_t polygons_ = 0;
    std::uint64_t corners_ = 0;
};

bool MeshMerger::FileVertex(const aiMesh& mesh, unsigned int index, const aiMatrix4x4& transform,
                            MeshVertex& out, std::string& error) const {
    const aiVector3D stored = mesh.mVertices[index];
    const aiVector3D placed = transform == aiMatrix4x4() ? stored : transform * stored;
    out = MeshVertex{{placed.x, placed.y, -placed.z}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}};
    if (mesh.HasNormals()) {
        const aiVector3D& n = mesh.mNormals[index];
        const float normal[3] = {n.x, n.y, -n.z};
        if (IsFinite(normal, 3)) std::memcpy(out.normal, normal, sizeof normal);
    }
    if (mesh.HasTextureCoords(0)) {
        const aiVector3D& t = mesh.mTextureCoords[0][index];
        out.uv[0] = t.x;
        out.uv[1] = 1.0f - t.y;
    }
    if (!IsFinite(out.position, 3) || !IsFinite(out.uv, 2)) {
        error = XFileError("a vertex position or texture coordinate is not a finite number");
        return false;
    }
    return true;
}

bool MeshMerger::MapVertices(const aiMesh& mesh, const aiMatrix4x4& transform, std::vector<std::uint16_t>& map,
                             std::string& error) {
    map.resize(mesh.mNumVertices);
    for (unsigned int i = 0; i < mesh.mNumVertices; ++i) {
        MeshVertex vertex;
        if (!FileVertex(mesh, i, transform, vertex, error)) return false;
        const auto found = lookup_.find(vertex);
        if (found != lookup_.end()) {
            map[i] = found->second;
            continue;
        }
        if (vertices_.size() >= XFileLimits::kMaxVertices) {
            error = XFileError("the mesh needs more than 65535 vertices");
            return false;
        }
        map[i] = static_cast<std::uint16_t>(vertices_.size());
        lookup_.emplace(vertex, map[i]);
        vertices_.push_back(vertex);
    }
    return true;
}

// Reads the library's face backwards to restore the file's corner order, then fans it.
bool MeshMerger::AddFace(const aiFace& face, const std::vector<std::uint16_t>& map, std::string& error) {
    const unsigned int n = face.mNumIndices;
    if (n < 3 || face.mIndices == nullptr) {
        error = XFileError("the importer produced a face with fewer than three corners");
        return false;
    }
    std::vector<std::uint16_t> corners(n);
    for (unsigned int i = 0; i < n; ++i) {
        const unsigned int index = face.mIndices[n - 1 - i];
        if (index >= map.size()) {
            error = XFileError("the importer produced a vertex index out of range");
            return false;
        }
        corners[i] = map[index];
    }
    for (unsigned int i = 1; i + 1 < n; ++i) indices_.insert(indices_.end(), {corners[0], corners[i], corners[i + 1]});
    ++polygons_;
    corners_ += n;
    return true;
}

bool MeshMerger::AddMesh(const aiMesh& mesh, const aiMatrix4x4& transform, std::string& error) {
    if ((mesh.mNumVertices > 0 && mesh.mVertices == nullptr) || (mesh.mNumFaces > 0 && mesh.mFaces == nullptr)) {
        error = XFileError("the importer produced a mesh without positions or faces");
        return false;
    }
    std::vector<std::uint16_t> map;
    if (!MapVertices(mesh, transform, map, error)) return false;
    for (unsigned int i = 0; i < mesh.mNumFaces; ++i) {
        if (!AddFace(mesh.mFaces[i], map, error)) return false;
    }
    return true;
}

// The library must not have dropped or invented any face on the way.
bool MeshMerger::MatchesShape(const XFileShape& shape) const {
    return polygons_ == shape.polygonCount && corners_ == shape.cornerCount &&
           indices_.size() == std::size_t{shape.triangleCount} * 3;
}

bool MeshMerger::Finish(MeshData& out, std::string& error) {
    ComputeVertexNormals(vertices_, indices_);
    const BoundingSphere bounds = ComputeBoundingSphere(vertices_);
    if (!IsFinite(bounds.centre, 3) || !std::isfinite(bounds.radius)) {
        error = XFileError("the vertex positions are too large to bound");
        return false;
    }
    out.vertexCount = static_cast<std::uint32_t>(vertices_.size());
    out.faceCount = static_cast<std::uint32_t>(indices_.size() / 3);
    out.bounds = bounds;
    out.vertices = std::move(vertices_);
    out.indices = std::move(indices_);
    return true;
}

bool MergeScene(const aiScene& scene, const XFileShape& shape, MeshData& out, std::string& error) {
    if (scene.mRootNode == nullptr || (scene.mNumMeshes > 0 && scene.mMeshes == nullptr)) {
        error = XFileError("the importer produced no scene");
        return false;
    }
    MeshTransforms transforms;
    if (!PlaceMeshes(scene, transforms, error)) return false;
    MeshMerger merger;
    for (unsigned int i = 0; i < scene.mNumMeshes; ++i) {
        if (scene.mMeshes[i] == nullptr) continue;
        if (!merger.AddMesh(*scene.mMeshes[i], transforms[i], error)) return false;
    }
    if (!merger.MatchesShape(shape)) {
        error = XFileError("the importer lost part of the file's faces");
        return false;
    }
    return merger.Finish(out, error);
}

// Checks the file and returns the bytes to give the library: the file itself, or the file with a
// neutral root frame, checked again.
bool CheckForImport(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& withRoot,
                    std::span<const std::uint8_t>& toImport, XFileShape& shape, std::string& error) {
    if (bytes.size() > XFileLimits::kMaxBytes) {
        error = XFileError("larger than 32 MiB");
        return false;
    }
    if (!CheckXFile(bytes, shape, error)) return false;
    toImport = bytes;
    if (!shape.hasTopLevelMeshes) return true;
    withRoot = WithNeutralRoot(bytes);
    toImport = withRoot;
    XFileShape withRootShape;
    return CheckXFile(withRoot, withRootShape, error);
}

bool ImportChecked(std::span<const std::uint8_t> bytes, MeshData& out, std::string& error) {
    XFileShape shape;
    std::vector<std::uint8_t> withRoot;
    std::span<const std::uint8_t> toImport;
    if (!CheckForImport(bytes, withRoot, toImport, shape, error)) return false;
    SilenceImportLog();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFileFromMemory(toImport.data(), toImport.size(), 0, "x");
    if (scene == nullptr) {
        error = XFileError(importer.GetErrorString());
        return false;
    }
    MeshData mesh;
    if (!MergeScene(*scene, shape, mesh, error)) return false;
    out = std::move(mesh);
    return true;
}

}  // namespace

bool LoadXMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::string& error) {
    try {
        return ImportChecked(bytes, out, error);
    } catch (const std::exception& e) {
        error = XFileError(e.what());
    } catch (...) {
        error = XFileError("unexpected failure while importing");
    }
    return false;
}

bool LoadXMeshFile(const std::string& path, MeshData& out, std::string& error) {
    std::error_code failure;
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) {
        error = path + ": " + failure.message();
        return false;
    }
    if (size > XFileLimits::kMaxBytes) {
        error = path + ": X file: larger than 32 MiB";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes, error)) return false;
    if (!LoadXMesh(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace platform
