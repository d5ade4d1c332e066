#include "effects/background_copy_effect.h"

#include "generators/core/generator_fields.h"
#include "render/layer_drawing.h"
#include "platform/effect/effect.h"

namespace {

// position / size in single precision, the size taken as unsigned; 0 for a size of 0.
float Fraction(std::int32_t position, std::uint32_t size) {
    return size == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(size);
}

}  // namespace

BackgroundCopyEffect::BackgroundCopyEffect() : GeneratorClass(kCurrentVersion, kEffectNumber) {}

void BackgroundCopyEffect::WalkFields(FieldWalk& walk) {
    WalkRectangle(walk, area);
    walk.Int("offsetBiasY", offsetBiasY.StoredValue());
    walk.Int("offsetBiasX", offsetBiasX.StoredValue());
    WalkEffectLevel(walk);
}

std::array<float, 2> BackgroundCopyEffect::Offset(std::uint32_t pictureWidth, std::uint32_t pictureHeight) const {
    float x = Fraction(area.extra1.Value(), pictureWidth);
    float y = Fraction(area.extra2.Value(), pictureHeight);
    if (offsetBiasY.Value() != 0) y += 1.0f;
    if (offsetBiasX.Value() != 0) x += 1.0f;
    return {x, y};
}

void BackgroundCopyEffect::SetConstants(platform::effect::Effect& effect, LayerDrawing& layer) {
    effect.SetFloatArray("offset", Offset(layer.PictureWidth(), layer.PictureHeight()));
}
