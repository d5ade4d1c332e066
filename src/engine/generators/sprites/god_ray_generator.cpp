#include "generators/sprites/god_ray_generator.h"

#include "generators/core/random_draws.h"
#include "generators/sprites/sprite_angles.h"

namespace {

float RandomSway() {
    return static_cast<float>(RandomUnit() * GodRayGenerator::kSwayRange - GodRayGenerator::kSwayRange / 2.0);
}

}  // namespace

GodRayGenerator::GodRayGenerator() : GeneratorClass(kCurrentVersion) {}

void GodRayGenerator::WalkFields(FieldWalk& walk) {
    walk.UInt("tilt", tilt.StoredValue());
    WalkSpriteLevel(walk);
}

float GodRayGenerator::UpSlope() const {
    // The angle from the left, in unsigned arithmetic as stored documents were made: a tilt above
    // 360 wraps to a value near 2^32.
    const std::uint32_t degrees = tilt.Value();
    const std::uint32_t fromLeft = degrees < 180 ? 180u - degrees : 360u - degrees;
    return LeanSlope(static_cast<float>(fromLeft));
}

void GodRayGenerator::InitSprite(SpriteState& sprite) {
    const auto view = ViewBounds();
    sprite.position.x = RandomRange(view.xMin, view.xMax);
    sprite.velocity = {RandomSway(), 0.0f, 0.0f};
    sprite.bounce = {};
    // Half the view's height, where documents have always had their beams: the view's middle
    // when the view starts at the top.
    sprite.position.y = (view.yMax - view.yMin) * 0.5f;
    sprite.position.z = 0.0f;
    sprite.halfWidth = static_cast<float>(size.Value()) * 0.5f;  // the per-sprite scale is not applied
    sprite.halfHeight = PictureHeight() * 0.5f;
    sprite.up = {UpSlope(), 1.0f, 0.0f};
    sprite.phase = static_cast<float>(RandomUnit());
}

void GodRayGenerator::UpdateSprite(SpriteState& sprite) {
    if (clock.now - sprite.lastEvent > kSwayInterval) {
        sprite.lastEvent = clock.now;
        if (RandomOdd()) sprite.velocity = {RandomSway(), 0.0f, 0.0f};
    }
    Drift(sprite);
    PingPongPhase(sprite);
}
