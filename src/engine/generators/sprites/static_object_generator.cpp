#include "generators/sprites/static_object_generator.h"

#include <cmath>

#include "generators/core/generator_fields.h"
#include "generators/sprites/sprite_angles.h"

namespace {

using platform::math::TransformNormal;

// Sets an edge, truncated toward zero, telling only its undo record.
void AssignEdge(Param<std::int32_t>& edge, float pixels) {
    edge.Assign(PlainParam<std::int32_t>(TruncateToInt32(pixels)));
}

}  // namespace

StaticObjectGenerator::StaticObjectGenerator() : GeneratorClass(kCurrentVersion) {}

StaticObjectGenerator::StaticObjectGenerator(const PicturePlacement& picture) : StaticObjectGenerator() {
    CentreOnPicture(placement, picture.pictureWidth, picture.pictureHeight);
}

void StaticObjectGenerator::WalkFields(FieldWalk& walk) { WalkStaticObjectFields(walk, RecordVersion()); }

void StaticObjectGenerator::WalkStaticObjectLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkStaticObjectFields(walk, level_.version);
}

void StaticObjectGenerator::WalkStaticObjectFields(FieldWalk& walk, std::int32_t version) {
    if (walk.Reading()) leftOutCentre_.Note(walk);
    WalkRectangle(walk, placement);
    walk.UInt("rotation", rotation.StoredValue());
    if (version < 2) WalkOldMirrors(walk);
    WalkSpriteLevel(walk);
}

void StaticObjectGenerator::WalkOldMirrors(FieldWalk& walk) {
    if (!walk.Reading() && !SpriteLevelHoldsMirrors()) {
        oldMirrors_ = {static_cast<std::uint32_t>(mirrorV.Value()), static_cast<std::uint32_t>(mirrorH.Value())};
    }
    walk.UInt("mirrorV", oldMirrors_[0]);
    walk.UInt("mirrorH", oldMirrors_[1]);
    if (!walk.Reading()) return;
    // A sprite level of version 5 or later reads its own values over these.
    mirrorV.StoredValue() = static_cast<std::int32_t>(oldMirrors_[0]);
    mirrorH.StoredValue() = static_cast<std::int32_t>(oldMirrors_[1]);
}

void StaticObjectGenerator::InitSprite(SpriteState& sprite) {
    sprite.position.x = CentreX();
    sprite.position.y = CentreY();
    FitSize(sprite);
    sprite.colour = SpriteColour(sprite);
    turn = platform::math::RotationZ(-Radians(static_cast<float>(rotation.Value())));
    sprite.right = TransformNormal({1.0f, 0.0f, 0.0f}, turn);
    sprite.up = TransformNormal({0.0f, 1.0f, 0.0f}, turn);
    StoreBoundingBox(sprite);
}

void StaticObjectGenerator::StoreBoundingBox(const SpriteState& sprite) {
    const float reachX = std::fabs(sprite.right.x * sprite.halfWidth) + std::fabs(sprite.up.x * sprite.halfHeight);
    const float reachY = std::fabs(sprite.up.y * sprite.halfHeight) + std::fabs(sprite.right.y * sprite.halfWidth);
    AssignEdge(placement.left, sprite.position.x - reachX);
    AssignEdge(placement.right, sprite.position.x + reachX);
    AssignEdge(placement.top, sprite.position.y - reachY);
    AssignEdge(placement.bottom, sprite.position.y + reachY);
}

std::array<PlacementVertex, 4> StaticObjectGenerator::GetScreenQuad() const {
    return ScreenQuad({static_cast<float>(placement.left.Value()), static_cast<float>(placement.right.Value()),
                       static_cast<float>(placement.top.Value()), static_cast<float>(placement.bottom.Value())});
}

bool StaticObjectGenerator::HitTest(std::int32_t x, std::int32_t y) const {
    const PicturePlacement* picture = AttachedPlacement();
    if (picture == nullptr) return false;
    const auto point = picture->WindowToPicture(static_cast<float>(x), static_cast<float>(y));
    return point && placement.Contains(point->x, point->y);
}
