#pragma once
// Flowers: static objects that sway about the middle of their bottom edge by up to `sway`
// degrees, all flowers of one generator together. The bounding box stays as the spawn left it.

#include "generators/sprites/static_object_generator.h"

class FlowerGenerator final : public GeneratorClass<FlowerGenerator, StaticObjectGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_FlowerConstructor";
    static constexpr char kDescription[] = "Flowers standing on the picture, swaying about their stems.";
    static constexpr std::int32_t kCurrentVersion = 1;

    // For reading: the centre is (0, 0) until the document sets it.
    FlowerGenerator();
    // A new flower at the centre of the picture `picture` describes.
    explicit FlowerGenerator(const PicturePlacement& picture);
    FlowerGenerator(const FlowerGenerator& other) = default;

    // Its sway, then the whole static-object level.
    void WalkFields(FieldWalk& walk) override;
    void UpdateSprite(SpriteState& sprite) override;

    float sway = 1.5f;  // degrees either side of upright
};
