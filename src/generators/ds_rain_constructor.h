#pragma once
// Falling rain streaks: a flow straight down at 2000 pixels per scaled second whose streaks stand
// along the direction of fall, brighten and fade on the ping-pong phase, and respawn at a random
// place each time they fade out.

#include "generators/ds_flow_constructor.h"

class DS_RainConstructor final : public DS_FlowConstructor {
public:
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kStreakTurn = 4.712389f;  // radians (270 degrees)

    DS_RainConstructor();
    DS_RainConstructor(const DS_RainConstructor& other) = default;

    ds_string ClassName() const override { return u"DS_RainConstructor"; }
    // Rain has no fields of its own: its record is the flow level.
    void WalkFields(FieldWalk& walk) override;
    std::unique_ptr<DS_BaseSpriteProp> Clone() const override;
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    // Turns the streak image from the flow's direction to upright for the default fall.
    platform::math::Matrix4 streakTurn = platform::math::RotationZ(kStreakTurn);
};
