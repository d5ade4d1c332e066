#pragma once
// Copies of one small textured mesh (a leaf, a petal) falling, drifting and tumbling over the
// picture, each moved by its own LeafFallAnimator. The generator names the mesh and its picture
// as embedded files (or library resources) and holds the settings every copy reads; its
// renderable, a FallingMeshArray, makes `copies` copies once, when it is created.
//
// Record: "DS_3D_in_2D_array_Constructor" (version 1): a leading name, copies, the mesh file,
// the picture file, fallSize, travelSpeed, swayStrength, swayChangeRate, tumbleSpeed, the
// direction angle, then the generator level, whose name is the generator's.

#include "generators/core/generator_class.h"
#include "generators/objects3d/fall_settings.h"

class FallingMeshGenerator final : public GeneratorClass<FallingMeshGenerator, Generator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_3D_in_2D_array_Constructor";
    static constexpr char kDescription[] = "Copies of a small textured mesh (a leaf, a petal) falling, drifting and tumbling.";
    static constexpr std::int32_t kCurrentVersion = 1;

    FallingMeshGenerator() : GeneratorClass(kCurrentVersion) {}

    void WalkFields(FieldWalk& walk) override;
    // A falling-mesh array working from a copy of this generator.
    std::unique_ptr<Renderable> CreateObject(FrameContext& context) override;

    // Carried; the name of the generator level is the one that counts. A description that leaves
    // it out gets that name here too, as the documents hold it.
    WideString leadingName;
    Param<std::uint32_t> copies{0};
    ResourceFile meshFile;     // an X file
    ResourceFile textureFile;  // the mesh's picture
    FallSettings fallSettings;
};
