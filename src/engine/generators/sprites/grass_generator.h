#pragma once
// Grass: blades standing on the bottom edge of the view rectangle at random places, half of them
// mirrored, each swaying about its base by up to `sway` degrees. A blade's sway follows a sine of
// the clock shifted by its place across the picture and a random offset, so that a wave seems to
// run through the grass. The base stays put while the top leans.
//
// A blade keeps its base x in velocity.z and its phase offset (radians) in velocity.y.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class GrassGenerator final : public GeneratorClass<GrassGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_GrassConstructor";
    static constexpr char kDescription[] = "Blades of grass along the bottom of the view rectangle, swaying in a wave.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kLargestOffset = 1.5707964f;  // radians: phase offsets lie in 0..pi/2

    GrassGenerator();
    GrassGenerator(const GrassGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // A random place across the view's bottom edge, a random phase offset, a coin toss for the
    // mirror.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    float sway = 3.0f;  // degrees either side of upright
};
