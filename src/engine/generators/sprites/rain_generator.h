#pragma once
// Falling rain streaks: a flow straight down at 2000 pixels per scaled second whose streaks stand
// along the direction of fall, brighten and fade on the ping-pong phase, and respawn at a random
// place each time they fade out.

#include "generators/sprites/flow_generator.h"

class RainGenerator final : public GeneratorClass<RainGenerator, FlowGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_RainConstructor";
    static constexpr char kDescription[] = "Falling rain streaks that brighten, fade and fall again elsewhere.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kStreakTurn = 4.712389f;  // radians (270 degrees)

    RainGenerator();
    RainGenerator(const RainGenerator& other) = default;

    // Rain has no fields of its own: its record is the flow level.
    void WalkFields(FieldWalk& walk) override;
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    // Turns the streak image from the flow's direction to upright for the default fall.
    platform::math::Matrix4 streakTurn = platform::math::RotationZ(kStreakTurn);
};
