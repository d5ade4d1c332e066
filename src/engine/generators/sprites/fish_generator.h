#pragma once
// Sprites that wander: each swims at a random velocity inside the view rectangle, turns back at
// its edges and faces the way it swims, and about once a second of real time may pick a new
// random velocity that keeps its heading. A sprite facing left has a negative half width, which
// mirrors its image: the sprite array builds the quad from the signed half width.
//
// Birds and ghosts are fish with rules of their own on top; their records hold the whole fish
// level.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class FishGenerator : public GeneratorClass<FishGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_FishConstructor";
    static constexpr char kDescription[] = "Sprites that wander inside the view rectangle, facing the way they swim.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kDecisionInterval = 1.0f;  // seconds of real time between velocity decisions

    FishGenerator();
    FishGenerator(const FishGenerator& other) = default;

    void WalkFields(FieldWalk& walk) override;
    // A random velocity (x, then y), a random place in the view, the fitted size and colour, and
    // the mirror for a sprite that swims left.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    float maxSpeedX = 80.0f;  // pixels per scaled second
    float maxSpeedY = 50.0f;  // pixels per scaled second

protected:
    // A fish that is a level of a larger record (birds, ghosts): head, then the fish's fields.
    void WalkFishLevel(FieldWalk& walk);
    // |value| with the sign of `heading` (a heading of 0 counts as rightwards or downwards).
    static float KeepSign(float value, float heading);

private:
    void WalkFishFields(FieldWalk& walk);
    // Sideways only once the whole body has left the view, facing the new way; up or down as
    // soon as an edge is crossed.
    void TurnAtEdges(SpriteState& sprite) const;
    // Once a real second has passed since the last decision, one draw in two picks a new velocity.
    void MaybeChangeVelocity(SpriteState& sprite) const;

    LevelHead level_{kStoredName, kCurrentVersion};
};
