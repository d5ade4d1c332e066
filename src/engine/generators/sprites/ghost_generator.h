#pragma once
// Ghosts: fish that fade in and out on the ping-pong phase and, each time one fades below
// phaseMin, reappear at a random place with a new velocity. Each starts at a random phase, so a
// field of ghosts never fades in unison. New ghosts are slower, paler and all of one size.

#include "generators/sprites/fish_generator.h"

class GhostGenerator final : public GeneratorClass<GhostGenerator, FishGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_GhostConstructor";
    static constexpr char kDescription[] = "Wandering sprites that fade in and out and reappear elsewhere.";
    static constexpr std::int32_t kCurrentVersion = 1;

    GhostGenerator();
    GhostGenerator(const GhostGenerator& other) = default;

    // The record is the whole fish level.
    void WalkFields(FieldWalk& walk) override;
    // The fish's spawn, then a random phase.
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;
};
