#pragma once
// Butterflies fluttering over the picture: each is a body mesh with two wing meshes, flown by a
// ButterflyAnimator inside the generator's view rectangle and flapping its wings through two
// ButterflyWingAnimators. All motion follows the generator's clock, so its speed scales
// everything; `size` 100 draws a butterfly at half its mesh units in picture pixels, and a change
// of `size` rescales every living butterfly at once.
//
// Record: "DS_ButterflyConstructor" (version 1), the body image and body mesh links, two carried
// values (each an unsigned 32-bit value), then the 3D object level. The inherited image and mesh
// are the wings'.

#include "generators/core/generator_class.h"
#include "generators/objects3d/object3d_generator.h"
#include "params/scaled_param.h"

class ButterflyGenerator final : public GeneratorClass<ButterflyGenerator, Object3dGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_ButterflyConstructor";
    static constexpr char kDescription[] = "Butterflies fluttering over the picture inside the view rectangle.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kBodyPicture = 6;   // of the shared library
    static constexpr std::int32_t kBodyMesh = 68;
    static constexpr std::int32_t kWingMesh = 69;

    ButterflyGenerator();
    ButterflyGenerator(const ButterflyGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // Two parts: the body (opaque) and then the wings (translucent, so seen from both sides).
    void BuildParts(MeshParts& parts, ResourceResolver* resources) override;
    // A body frame at half size turned to fly along +x, with a left and a right wing frame.
    std::unique_ptr<FrameNode> NewInstance() override;

    PictureLink bodyImage;
    MeshLink bodyMesh;
    ScaledParam<float> auxValueA;  // carried; nothing in playback reads it
    ScaledParam<float> auxValueB;  // carried; nothing in playback reads it
};
