#include "generators/sprites/grass_generator.h"

#include <cmath>

#include "generators/core/random_draws.h"
#include "generators/sprites/sprite_angles.h"

GrassGenerator::GrassGenerator() : GeneratorClass(kCurrentVersion) {}

void GrassGenerator::WalkFields(FieldWalk& walk) {
    walk.Float("sway", sway);
    WalkSpriteLevel(walk);
}

void GrassGenerator::InitSprite(SpriteState& sprite) {
    const auto view = ViewBounds();
    sprite.position.x = RandomRange(view.xMin, view.xMax);
    sprite.position.y = view.yMax - sprite.halfHeight;
    sprite.position.z = 0.0f;
    sprite.velocity.z = sprite.position.x;
    sprite.velocity.y = static_cast<float>(RandomUnit() * kLargestOffset);
    sprite.right = {RandomOdd() ? -1.0f : 1.0f, 0.0f, 0.0f};
}

void GrassGenerator::UpdateSprite(SpriteState& sprite) {
    // Without a picture width the place across the picture adds nothing to the wave.
    const float width = PictureWidth();
    const float across = width > 0.0f ? sprite.position.x / width : 0.0f;
    const float wave = std::sin(clock.now + sprite.velocity.y + across * 2.0f * kPi);
    const float slope = SwaySlope(wave, sway);
    sprite.up = {slope, 1.0f, 0.0f};
    // The bottom edge's middle is centre + halfHeight x up: keep it on the base.
    sprite.position.x = sprite.velocity.z - slope * sprite.halfHeight;
}
