#include "generators/sprites/flower_generator.h"

#include <cmath>

#include "generators/sprites/sprite_angles.h"

FlowerGenerator::FlowerGenerator() { SetRecordVersion(kCurrentVersion); }

FlowerGenerator::FlowerGenerator(const PicturePlacement& picture) : GeneratorClass(picture) {
    SetRecordVersion(kCurrentVersion);
}

void FlowerGenerator::WalkFields(FieldWalk& walk) {
    walk.Float("sway", sway);
    WalkStaticObjectLevel(walk);
}

void FlowerGenerator::UpdateSprite(SpriteState& sprite) {
    // velocity.y stays 0 for flowers: every flower of the generator sways in step.
    const float slope = SwaySlope(std::sin(clock.now + sprite.velocity.y), sway);
    sprite.up = platform::math::TransformNormal({slope, 1.0f, 0.0f}, turn);
    // Keeps the middle of the bottom edge, centre + halfHeight x up, where the spawn put it.
    sprite.position.x = CentreX() - sprite.right.x * sprite.halfHeight * slope;
    sprite.position.y = CentreY() - slope * sprite.halfHeight * sprite.right.y;
}
