#pragma once
// One drawable part of the 3D objects: a textured mesh that the layer draws once at each of its
// instance frames (DrawMeshInstances or DrawTwoSidedInstances), culled by each frame's mirrored
// flag, or blended and drawn with both windings when it is translucent.

#include <span>
#include <vector>

#include "render/mesh.h"

class ResourceResolver;
class PictureLink;
class MeshLink;
namespace platform {
struct MeshBuffers;
}

class MeshPart : public InstancedMesh {
public:
    platform::gfx::TexturePtr Texture() const override { return texture; }
    bool Translucent() const override { return translucent; }
    std::span<const FrameNode* const> Instances() const override { return instances; }

    // Takes the buffers, counts and bounding sphere of a prepared mesh, drawn as a triangle list.
    // Without a mesh the part has nothing to draw.
    void TakeMesh(const platform::MeshBuffers* mesh);
    // The first picture of `image` and the mesh of `mesh`, through `resources`; what does not
    // resolve (or everything, without resources) is left out.
    void Load(ResourceResolver* resources, const PictureLink& image, const MeshLink& mesh);

    platform::gfx::TexturePtr texture;  // null: drawn untextured
    bool translucent = false;
    std::vector<const FrameNode*> instances;  // the frames to draw at, not owned
};
