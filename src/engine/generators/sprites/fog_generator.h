#pragma once
// Fog: large puffs that drift slowly, turn back at the edges of the view rectangle (their centres
// stay inside it), pulse between two brightness levels without ever fading out, and turn slowly
// about their centres. The turn is one small fixed step per frame, so its rate follows the frame
// rate.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class FogGenerator final : public GeneratorClass<FogGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_FogConstructor";
    static constexpr char kDescription[] = "Large puffs of fog drifting slowly and pulsing in brightness.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kLargestSpin = 0.004f;  // radians per frame either way

    FogGenerator();
    FogGenerator(const FogGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // A random place in the view, a random drift (x, then y), a random phase, a random spin. The
    // size and axes stay as the new sprite had them.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    float maxSpeedX = 40.0f;  // pixels per scaled second
    float maxSpeedY = 40.0f;  // pixels per scaled second

private:
    // Turns the drift back towards the view once the centre has crossed an edge.
    void BounceAtEdges(SpriteState& sprite) const;
};
