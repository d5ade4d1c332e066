#include "generators/sprites/sprite_generator.h"

#include "document/resource_resolver.h"
#include "generators/sprites/sprite_array.h"
#include "render/frame_context.h"
#include "generators/core/generator_fields.h"
#include "generators/core/random_draws.h"

namespace {

constexpr float kTransparencyScale = -2.55f;  // 0..100 to alpha 255..0
constexpr float kTransparencyOffset = 255.0f;

bool IsEmptyRecord(const ResourceFile& file) {
    return file.path.empty() && file.library.empty() && file.resourceId == 0 && !file.HasBytes();
}

// Points `link` at the key the first file resolves to and lets the resource manager hold the
// files' pictures under that key.
void LinkEmbeddedPictures(ResourceLink& link, const std::vector<ResourceFile>& files, const std::vector<float>& times,
                          ResourceResolver* resources) {
    const ResourceLink resolved(files.front());
    link.name = resolved.name;
    link.stamp = resolved.stamp;
    if (resources != nullptr) resources->AddFrameSequence(link.Key(), files, times);
}

}  // namespace

SpriteGenerator::SpriteGenerator(std::int32_t currentVersion) : ViewGenerator(currentVersion) {
    transparency.SetScale(kTransparencyScale, kTransparencyOffset);
}

std::unique_ptr<Renderable> SpriteGenerator::CreateObject(FrameContext& context) {
    ConvertLegacyImages(context.resources);
    auto array = std::make_unique<SpriteArray>(CloneAs<SpriteGenerator>(), context);
    array->outlineMode = OutlineMode();
    return array;
}

void SpriteGenerator::ConvertLegacyImages(ResourceResolver* resources) {
    if (!image.IsEmpty()) return;
    if (!imageRefs.empty()) LinkEmbeddedPictures(image, imageRefs, durations, resources);
    if (!IsEmptyRecord(legacyImage)) LinkEmbeddedPictures(overlay, {legacyImage}, {}, resources);
    imageRefs.clear();
    durations.clear();
}

void SpriteGenerator::InitSprite(SpriteState&) {}

void SpriteGenerator::UpdateSprite(SpriteState&) {}

SpriteState SpriteGenerator::NewSprite(float imageAspect) const {
    SpriteState sprite;
    sprite.position = {100.0f, 100.0f, 0.0f};
    sprite.aspect = animate ? imageAspect * static_cast<float>(frameCount) : imageAspect;
    sprite.scale = RandomRange(scaleMin, scaleMax);
    FitSize(sprite);
    sprite.lastEvent = 0.0f;
    sprite.phase = 1.0f;
    sprite.phaseDir = RandomOdd() ? -phaseSpeed : phaseSpeed;
    sprite.colour = SpriteColour(sprite);
    return sprite;
}

void SpriteGenerator::FitSize(SpriteState& sprite) const {
    const float half = sprite.scale * static_cast<float>(size.Value()) * 0.5f;
    if (sprite.aspect < 1.0f) {
        sprite.halfWidth = half;
        sprite.halfHeight = sprite.aspect * half;
    } else {
        sprite.halfHeight = half;
        sprite.halfWidth = half / sprite.aspect;
    }
}

std::uint32_t SpriteGenerator::SpriteColour(const SpriteState& sprite) const {
    const float alpha = static_cast<float>(transparency.Result()) * sprite.phase;
    return colour.ToArgb(static_cast<std::uint8_t>(TruncateToInt32(alpha)));
}

void SpriteGenerator::PingPongPhase(SpriteState& sprite, BelowMinimum belowMinimum) {
    sprite.phase += clock.dt * sprite.phaseDir;
    if (sprite.phase < phaseMin) {
        if (belowMinimum == BelowMinimum::Respawn) InitSprite(sprite);
        sprite.phase = phaseMin;
        sprite.phaseDir = -sprite.phaseDir;
    } else if (sprite.phase > phaseMax) {
        sprite.phase = phaseMax;
        sprite.phaseDir = -sprite.phaseDir;
    }
    sprite.colour = SpriteColour(sprite);
}

void SpriteGenerator::Drift(SpriteState& sprite) const {
    sprite.position.x += clock.dt * sprite.velocity.x;
    sprite.position.y += clock.dt * sprite.velocity.y;
}

platform::math::Vector3 SpriteGenerator::RandomPointInsideView(const SpriteState& sprite) const {
    const auto view = ViewBounds();
    const float x = RandomRange(view.xMin + sprite.halfWidth, view.xMax - sprite.halfWidth);
    const float y = RandomRange(view.yMin + sprite.halfHeight, view.yMax - sprite.halfHeight);
    return {x, y, 0.0f};
}

void SpriteGenerator::WalkSpriteLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkViewLevel(walk);
    walk.UInt("count", count.StoredValue());
    if (level_.version < 3) walk.UInt("speed", speed.StoredValue());
    walk.UInt("size", size.StoredValue());
    WalkNotified(walk, "transparency", transparency);
    walk.ValueNames({"by alpha", "added"});
    WalkUnsignedBits(walk, "blend", blend);
    WalkSignedBits(walk, "colour", colour);
    walk.Float("phaseSpeed", phaseSpeed);
    walk.Float("phaseMin", phaseMin);
    walk.Float("phaseMax", phaseMax);
    walk.Float("scaleMin", scaleMin);
    walk.Float("scaleMax", scaleMax);
    WalkImages(walk);
    WalkAnimation(walk);
    if (level_.version >= 5) {
        WalkUnsignedBits(walk, "mirrorV", mirrorV);
        WalkUnsignedBits(walk, "mirrorH", mirrorH);
    }
    if (level_.version >= 6) WalkUnsignedBits(walk, "stepOnFrame", stepOnFrame);
}

void SpriteGenerator::WalkImages(FieldWalk& walk) {
    if (level_.version == 1) {
        walk.ResourceList("imageRefs", imageRefs);
        walk.Resource("legacyImage", legacyImage);
        return;
    }
    WalkLink(walk, "image", image);
    WalkLink(walk, "overlay", overlay);
}

void SpriteGenerator::WalkAnimation(FieldWalk& walk) {
    walk.UInt("gridA", gridA);
    walk.Float("gridB", gridB);
    walk.UInt("frameCount", frameCount);
    walk.Float("frameRate", frameRate);
    walk.Bool("animate", animate);
    if (level_.version == 1) walk.FloatList("durations", durations);
    if (level_.version >= 4) walk.UInt("sequence", sequence);
}
