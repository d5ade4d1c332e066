#pragma once
// A prepared mesh in device buffers: vertices as position + normal + one coordinate set
// (32 bytes each) and 16-bit indices, three per face, both write-only and managed, with the
// counts and the bounding sphere the drawing code needs.

#include <optional>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/mesh/mesh_data.h"

namespace platform {

inline constexpr gfx::Fvf kMeshFvf = gfx::Fvf::Xyz | gfx::Fvf::Normal | gfx::Fvf::Tex1;

struct MeshBuffers {
    gfx::VertexBufferPtr vertices;
    gfx::IndexBufferPtr indices;
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    BoundingSphere bounds{};
};

// Copies a prepared mesh into new device buffers; nullopt with the reason when the device
// refuses them.
std::optional<MeshBuffers> UploadMesh(gfx::GfxDevice& device, const MeshData& mesh, std::string& error);

// Prepares the X-file bytes (LoadXMesh) and uploads the result.
std::optional<MeshBuffers> CreateMeshFromX(gfx::GfxDevice& device, std::span<const std::uint8_t> bytes, std::string& error);
std::optional<MeshBuffers> CreateMeshFromXFile(gfx::GfxDevice& device, const std::string& path, std::string& error);

}  // namespace platform
