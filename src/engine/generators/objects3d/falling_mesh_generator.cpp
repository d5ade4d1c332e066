#include "generators/objects3d/falling_mesh_generator.h"

#include "generators/objects3d/falling_mesh_array.h"

void FallingMeshGenerator::WalkFields(FieldWalk& walk) {
    // A document holds the generator's name in both places: a description may give it once.
    const bool leadingNameLeftOut = walk.Source() != nullptr && !walk.Source()->Gives("leadingName");
    walk.String("leadingName", leadingName);
    walk.UInt("copies", copies.StoredValue());
    walk.Resource("meshFile", meshFile);
    walk.Resource("textureFile", textureFile);
    walk.UInt("fallSize", fallSettings.fallSize.StoredValue());
    walk.UInt("travelSpeed", fallSettings.travelSpeed.StoredValue());
    walk.UInt("swayStrength", fallSettings.swayStrength.StoredValue());
    walk.UInt("swayChangeRate", fallSettings.swayChangeRate.StoredValue());
    walk.UInt("tumbleSpeed", fallSettings.tumbleSpeed.StoredValue());
    walk.UInt("directionAngle", fallSettings.direction.StoredAngle());
    if (walk.Reading()) fallSettings.direction.Derive();
    WalkGeneratorLevel(walk);
    if (leadingNameLeftOut) leadingName = name;
}

std::unique_ptr<Renderable> FallingMeshGenerator::CreateObject(FrameContext& context) {
    return std::make_unique<FallingMeshArray>(CloneAs<FallingMeshGenerator>(), context);
}
