#include "generators/objects3d/object3d_generator.h"

#include "generators/core/generator_fields.h"
#include "generators/objects3d/object3d_array.h"

std::unique_ptr<Renderable> Object3dGenerator::CreateObject(FrameContext& context) {
    return std::make_unique<Object3dArray>(CloneAs<Object3dGenerator>(), context);
}

void Object3dGenerator::AssignInstances(const FrameTrees& instances, MeshParts& parts) {
    for (auto& part : parts) part->instances.clear();
    if (parts.size() < 2) return;  // every generator builds two parts; anything less draws nothing
    for (const auto& root : instances) {
        for (const auto& child : root->children) parts[1]->instances.push_back(child.get());
        parts[0]->instances.push_back(root.get());
    }
}

MeshPart& Object3dGenerator::AddPart(MeshParts& parts, ResourceResolver* resources, const PictureLink& picture,
                                    const MeshLink& meshLink, bool translucent) {
    auto& part = *parts.emplace_back(std::make_unique<MeshPart>());
    part.Load(resources, picture, meshLink);
    part.translucent = translucent;
    return part;
}

void Object3dGenerator::WalkObject3dLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    walk.UInt("count", count.StoredValue());
    walk.UInt("size", size.StoredValue());
    WalkLink(walk, "image", image);
    WalkLink(walk, "mesh", mesh);
    WalkViewLevel(walk);
}
