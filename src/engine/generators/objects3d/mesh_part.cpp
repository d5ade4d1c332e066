#include "generators/objects3d/mesh_part.h"

#include "document/resource_resolver.h"
#include "params/resource_link.h"

void MeshPart::TakeMesh(const platform::MeshBuffers* mesh) {
    if (mesh == nullptr) {
        ReleaseVertices();
        indexBuffer.reset();
        indexedPrimitiveCount = 0;
        boundingRadius = 0.0f;
        boundingCentre = {};
        return;
    }
    vertexBuffer = mesh->vertices;
    vertexCount = mesh->vertexCount;
    primitiveType = platform::gfx::PrimitiveType::TriangleList;
    primitiveCount = mesh->faceCount;
    indexBuffer = mesh->indices;
    indexedPrimitiveCount = mesh->faceCount;
    boundingRadius = mesh->bounds.radius;
    boundingCentre = {mesh->bounds.centre[0], mesh->bounds.centre[1], mesh->bounds.centre[2]};
}

void MeshPart::Load(ResourceResolver* resources, const PictureLink& image, const MeshLink& mesh) {
    texture = nullptr;
    if (resources == nullptr) {
        TakeMesh(nullptr);
        return;
    }
    const TextureSet& pictures = resources->Pictures(image.Key());
    if (!pictures.Empty()) texture = pictures.textures.front();
    TakeMesh(resources->MeshFor(mesh.Key()));
}
