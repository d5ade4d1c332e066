#pragma once
// Sprites that stream in one direction (snow, leaves, bubbles): a common velocity along the
// direction, a random sideways wobble per sprite, and at each edge of the view rectangle either a
// wrap to the opposite edge (when the rectangle spans the picture that way) or a bounce.
//
// The direction `angle` is in degrees counter-clockwise on the screen: 0 moves right, 90 up, 180
// left, 270 down (y grows downwards). A sprite's velocity.z holds its wobble factor, -1..1.

#include "generators/core/generator_class.h"
#include "generators/sprites/sprite_generator.h"

class FlowGenerator : public GeneratorClass<FlowGenerator, SpriteGenerator> {
public:
    static constexpr char16_t kStoredName[] = u"DS_FlowConstructor";
    static constexpr char kDescription[] = "Sprites streaming in one direction, such as snow, leaves or bubbles.";
    static constexpr std::int32_t kCurrentVersion = 3;

    // How a sprite's image is turned.
    enum Orient : std::int32_t {
        Upright = 0,        // axes fixed at spawn
        AlongDirection = 1, // axes turned by the direction at spawn
        FacingX = 2,        // flipped every frame to face the horizontal motion
        FacingY = 3,        // flipped every frame to face the vertical motion
    };

    FlowGenerator();
    FlowGenerator(const FlowGenerator& other);

    void WalkFields(FieldWalk& walk) override;
    void InitSprite(SpriteState& sprite) override;
    void UpdateSprite(SpriteState& sprite) override;

    Param<std::uint32_t> angle{0};  // degrees
    ScaledParam<float> wobble;      // result: sideways speed, pixels per scaled second
    ScaledParam<float> wobbleRate;  // result: wobble decisions per scaled second
    float flowSpeed = 0.0f;                // pixels per scaled second along the direction
    Param<std::int32_t> orient{Upright};

    // Derived from the angle and the speed.
    platform::math::Vector3 flowVelocity;
    platform::math::Vector3 across;
    platform::math::Matrix4 direction = platform::math::Matrix4::Identity();

protected:
    // A flow that is a level of a larger record (rain): head, then the flow's fields.
    void WalkFlowLevel(FieldWalk& walk);
    // The end of a spawn: size, colour and, for Upright and AlongDirection, the axes.
    void FinishSpawn(SpriteState& sprite) const;

private:
    void WalkFlowFields(FieldWalk& walk, std::int32_t version);
    void WalkOrient(FieldWalk& walk, std::int32_t version);
    // The angle controller's callback.
    void DirectionChanged(std::uint32_t degrees);
    void BindAngle();
    // Wraps or bounces the sprite at the edges of the view rectangle.
    void KeepInView(SpriteState& sprite, platform::math::Vector3 velocity) const;
    void FaceMotion(SpriteState& sprite, platform::math::Vector3 velocity) const;
    // Now and then picks a new wobble factor, K times per scaled second at most.
    void MaybeWobble(SpriteState& sprite) const;

    ControllerOwner angleControls_;
    LevelHead level_{kStoredName, kCurrentVersion};
    // Version 2 stored a flag in place of the orientation; kept as read so it is written back.
    std::uint32_t storedOrientFlag_ = 0;
};
