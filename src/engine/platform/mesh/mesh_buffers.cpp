#include "platform/mesh/mesh_buffers.h"

#include <cstring>

#include "platform/mesh/x_mesh_loader.h"

namespace platform {
namespace {

template <class Buffer>
bool Fill(Buffer& buffer, const void* source, std::size_t bytes) {
    const auto target = buffer.Lock(0, 0);
    if (target.size() < bytes) return false;
    std::memcpy(target.data(), source, bytes);
    return buffer.Unlock();
}

}  // namespace

std::optional<MeshBuffers> UploadMesh(gfx::GfxDevice& device, const MeshData& mesh, std::string& error) {
    const auto vertexBytes = static_cast<std::uint32_t>(mesh.vertices.size() * sizeof(MeshVertex));
    const auto indexBytes = static_cast<std::uint32_t>(mesh.indices.size() * sizeof(std::uint16_t));
    MeshBuffers buffers{device.CreateVertexBuffer(vertexBytes, gfx::Usage::WriteOnly, kMeshFvf, gfx::Pool::Managed),
                        device.CreateIndexBuffer(indexBytes, gfx::Usage::WriteOnly, gfx::Pool::Managed),
                        mesh.vertexCount, mesh.faceCount, mesh.bounds};
    if (!buffers.vertices || !buffers.indices || !Fill(*buffers.vertices, mesh.vertices.data(), vertexBytes) ||
        !Fill(*buffers.indices, mesh.indices.data(), indexBytes)) {
        error = "the device cannot hold a mesh of " + std::to_string(mesh.vertexCount) + " vertices";
        return std::nullopt;
    }
    return buffers;
}

std::optional<MeshBuffers> CreateMeshFromX(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes, std::string& error) {
    MeshData mesh;
    if (!LoadXMesh(bytes, mesh, error)) return std::nullopt;
    return UploadMesh(device, mesh, error);
}

std::optional<MeshBuffers> CreateMeshFromXFile(gfx::GfxDevice& device, const std::string& path, std::string& error) {
    MeshData mesh;
    if (!LoadXMeshFile(path, mesh, error)) return std::nullopt;
    return UploadMesh(device, mesh, error);
}

}  // namespace platform
