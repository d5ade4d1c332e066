#include "effects/ds_background_copy.h"

#include "document/item_registry.h"
#include "generators/generator_fields.h"
#include "layers/ds_abrender.h"
#include "platform/effect/effect.h"

namespace {

const RegisterClass<DS_BackgroundCopy, DS_ABObj_Constructor> kRegistration{u"DS_BackgroundCopy"};

// position / size in single precision, the size taken as unsigned; 0 for a size of 0.
float Fraction(std::int32_t position, std::uint32_t size) {
    return size == 0 ? 0.0f : static_cast<float>(position) / static_cast<float>(size);
}

}  // namespace

DS_BackgroundCopy::DS_BackgroundCopy() : DS_FX_Constructor(kCurrentVersion, kEffectNumber) {}

std::unique_ptr<DS_FX_Constructor> DS_BackgroundCopy::Clone() const {
    return std::make_unique<DS_BackgroundCopy>(*this);
}

void DS_BackgroundCopy::WalkFields(FieldWalk& walk) {
    WalkRectangle(walk, area);
    walk.Int("offsetBiasY", offsetBiasY.StoredValue());
    walk.Int("offsetBiasX", offsetBiasX.StoredValue());
    WalkEffectLevel(walk);
}

std::array<float, 2> DS_BackgroundCopy::Offset(std::uint32_t pictureWidth, std::uint32_t pictureHeight) const {
    float x = Fraction(area.extra1.Value(), pictureWidth);
    float y = Fraction(area.extra2.Value(), pictureHeight);
    if (offsetBiasY.Value() != 0) y += 1.0f;
    if (offsetBiasX.Value() != 0) x += 1.0f;
    return {x, y};
}

void DS_BackgroundCopy::SetConstants(platform::effect::Effect& effect, DS_ABRender& layer) {
    effect.SetFloatArray("offset", Offset(layer.PictureWidth(), layer.PictureHeight()));
}
