#pragma once
// The background copy: where the mask allows, the scene is drawn again shifted by "offset" (in
// picture texture units). The shift is a point of the picture, (extra1, extra2) of `area` in
// picture pixels; each bias that is not 0 adds a whole picture in its direction, which the
// effect's mirrored addressing shows as the copy flipped that way. Resource 75.
//
// Document record: "DS_BackgroundCopy", version 1, the rectangle (left, right, top, bottom,
// extra1, extra2), the vertical bias, the horizontal bias, then the effect level.

#include <array>

#include "effects/screen_effect.h"
#include "generators/core/generator_class.h"
#include "params/rectangle_param.h"

class BackgroundCopyEffect final : public GeneratorClass<BackgroundCopyEffect, ScreenEffect> {
public:
    static constexpr char16_t kStoredName[] = u"DS_BackgroundCopy";
    static constexpr char kDescription[] = "A masked part of the scene drawn again, shifted across the picture.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kEffectNumber = 75;

    BackgroundCopyEffect();
    BackgroundCopyEffect(const BackgroundCopyEffect& other) = default;

    void WalkFields(FieldWalk& walk) override;

    // "offset" for a picture of width x height pixels; (0, 0) for a picture without a size.
    std::array<float, 2> Offset(std::uint32_t pictureWidth, std::uint32_t pictureHeight) const;

    RectangleParam area;  // only extra1 and extra2, picture pixels, are read
    Param<std::int32_t> offsetBiasY{0};
    Param<std::int32_t> offsetBiasX{0};

private:
    void SetConstants(platform::effect::Effect& effect, LayerDrawing& layer) override;
};
