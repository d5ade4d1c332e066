#include "generators/sprites/flow_generator.h"

#include <cmath>

#include "generators/core/generator_fields.h"
#include "generators/core/random_draws.h"
#include "generators/sprites/sprite_angles.h"

namespace {

using platform::math::Vector3;

constexpr float kWobbleScale = 3.0f;       // wobble value to pixels per scaled second
constexpr float kWobbleRateScale = 0.25f;  // wobble rate value to decisions per scaled second

struct Span {
    float min;
    float max;
};

// One coordinate of a sprite against the two edges of its span. A bouncing sprite that crosses an
// edge is put back inside and its extra velocity turned so that the next step mirrors this one; a
// wrapping sprite that has wholly left re-enters at the opposite edge at a random place across.
// `farFirst` tests the far edge (right or bottom) before the near one.
void KeepInSpan(float& position, float& bounce, float& acrossPosition, float velocity, float half, Span span,
                Span acrossSpan, bool bounces, bool farFirst) {
    if (bounces) {
        const float turn = 2.0f * velocity;
        if (bounce != 0.0f && bounce != turn) bounce = 0.0f;
        const auto pastFar = [&] {
            if (!(position + half > span.max)) return false;
            bounce -= turn;
            position = span.max - half - 1.0f;
            return true;
        };
        const auto pastNear = [&] {
            if (!(position - half < span.min)) return false;
            bounce -= turn;
            position = span.min + half + 1.0f;
            return true;
        };
        farFirst ? (pastFar() || pastNear()) : (pastNear() || pastFar());
        return;
    }
    const float length = span.max - span.min;
    const auto beyondFar = [&] {
        if (!(position - std::fabs(half) > span.max)) return false;
        position = position - length - 2.0f * half;
        acrossPosition = RandomRange(acrossSpan.min, acrossSpan.max);
        return true;
    };
    const auto beyondNear = [&] {
        if (!(position + std::fabs(half) < span.min)) return false;
        position = position + length + 2.0f * half;
        acrossPosition = RandomRange(acrossSpan.min, acrossSpan.max);
        return true;
    };
    farFirst ? (beyondFar() || beyondNear()) : (beyondNear() || beyondFar());
}

float SignOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

}  // namespace

FlowGenerator::FlowGenerator() : GeneratorClass(kCurrentVersion) {
    wobble.SetScale(kWobbleScale, 0.0f);
    wobbleRate.SetScale(kWobbleRateScale, 0.0f);
    BindAngle();
}

FlowGenerator::FlowGenerator(const FlowGenerator& other)
    : GeneratorClass(other),
      angle(other.angle),
      wobble(other.wobble),
      wobbleRate(other.wobbleRate),
      flowSpeed(other.flowSpeed),
      orient(other.orient),
      level_(other.level_),
      storedOrientFlag_(other.storedOrientFlag_) {
    BindAngle();
}

void FlowGenerator::BindAngle() {
    Bind(angle,
         std::make_unique<ValueController<std::uint32_t, FlowGenerator>>(&FlowGenerator::DirectionChanged,
                                                                               *this),
         angleControls_);
}

void FlowGenerator::DirectionChanged(std::uint32_t degrees) {
    // 360 - angle in unsigned arithmetic, as stored documents were made: an angle above 360
    // wraps to a value near 2^32 rather than going negative, and so turns another way.
    direction = platform::math::RotationZ(Radians(static_cast<float>(360u - degrees)));
    flowVelocity = platform::math::TransformNormal({flowSpeed, 0.0f, 0.0f}, direction);
    across = platform::math::TransformNormal({0.0f, 1.0f, 0.0f}, direction);
}

void FlowGenerator::InitSprite(SpriteState& sprite) {
    const float wobbleFactor = RandomSigned();
    sprite.position = RandomPointInView();
    sprite.bounce = {};
    sprite.velocity = {0.0f, 0.0f, wobbleFactor};
    sprite.position.z = 0.0f;
    FinishSpawn(sprite);
}

void FlowGenerator::FinishSpawn(SpriteState& sprite) const {
    FitSize(sprite);
    sprite.colour = SpriteColour(sprite);
    if (orient.Value() == AlongDirection) {
        sprite.right = platform::math::TransformNormal({1.0f, 0.0f, 0.0f}, direction);
        sprite.up = platform::math::TransformNormal({0.0f, 1.0f, 0.0f}, direction);
    } else if (orient.Value() == Upright) {
        sprite.right = {1.0f, 0.0f, 0.0f};
        sprite.up = {0.0f, 1.0f, 0.0f};
    }
}

void FlowGenerator::UpdateSprite(SpriteState& sprite) {
    const float sideways = sprite.velocity.z * wobble.Result();
    const Vector3 velocity{(across.x * sideways + flowVelocity.x) * sprite.scale + sprite.bounce.x,
                           (across.y * sideways + flowVelocity.y) * sprite.scale + sprite.bounce.y, 0.0f};
    sprite.position.x += clock.dt * velocity.x;
    sprite.position.y += clock.dt * velocity.y;
    KeepInView(sprite, velocity);
    FaceMotion(sprite, velocity);
    MaybeWobble(sprite);
}

void FlowGenerator::KeepInView(SpriteState& sprite, Vector3 velocity) const {
    const auto view = ViewBounds();
    const Span horizontal{view.xMin, view.xMax};
    const Span vertical{view.yMin, view.yMax};
    const bool bouncesVertically = y0 > 0.0f || y1 < 1.0f;
    const bool bouncesHorizontally = x0 > 0.0f || x1 < 1.0f;
    KeepInSpan(sprite.position.y, sprite.bounce.y, sprite.position.x, velocity.y, sprite.halfHeight, vertical,
               horizontal, bouncesVertically, true);
    KeepInSpan(sprite.position.x, sprite.bounce.x, sprite.position.y, velocity.x, sprite.halfWidth, horizontal,
               vertical, bouncesHorizontally, false);
}

void FlowGenerator::FaceMotion(SpriteState& sprite, Vector3 velocity) const {
    if (orient.Value() == FacingX) {
        sprite.right = {SignOf(velocity.x), 0.0f, 0.0f};
        sprite.up = {0.0f, 1.0f, 0.0f};
    } else if (orient.Value() == FacingY) {
        sprite.right = {1.0f, 0.0f, 0.0f};
        sprite.up = {0.0f, SignOf(velocity.y), 0.0f};
    }
}

void FlowGenerator::MaybeWobble(SpriteState& sprite) const {
    // With a rate of 0 the interval is infinite and the test never passes.
    if (!(1.0f / wobbleRate.Result() < clock.now - sprite.lastEvent)) return;
    sprite.lastEvent = clock.now;
    if (RandomOdd()) sprite.velocity.z = RandomSigned();
}

void FlowGenerator::WalkFields(FieldWalk& walk) { WalkFlowFields(walk, RecordVersion()); }

void FlowGenerator::WalkFlowLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkFlowFields(walk, level_.version);
}

void FlowGenerator::WalkFlowFields(FieldWalk& walk, std::int32_t version) {
    walk.UInt("angle", angle.StoredValue());
    walk.UInt("wobble", wobble.StoredValue());
    walk.UInt("wobbleRate", wobbleRate.StoredValue());
    walk.Float("flowSpeed", flowSpeed);
    WalkOrient(walk, version);
    WalkSpriteLevel(walk);
}

void FlowGenerator::WalkOrient(FieldWalk& walk, std::int32_t version) {
    if (version >= 3) {
        WalkUnsignedBits(walk, "orient", orient);
    } else if (version == 2) {
        // Any nonzero flag means "along the direction"; the flag is written back as read while it
        // still means the current orientation.
        const bool flagStillHolds = (storedOrientFlag_ != 0) == (orient.Value() == AlongDirection);
        if (!walk.Reading() && !flagStillHolds) storedOrientFlag_ = orient.Value() == AlongDirection ? 1 : 0;
        walk.UInt("orient", storedOrientFlag_);
        if (walk.Reading()) orient.StoredValue() = storedOrientFlag_ != 0 ? AlongDirection : Upright;
    }
}
