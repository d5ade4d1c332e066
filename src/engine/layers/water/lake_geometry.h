#pragma once
// The lake's geometry in the picture's own pixels (y growing downwards) and its per-frame bump
// matrix. The water covers the bottom fraction x of the picture and mirrors the strip of the same
// height just above the horizon; a tinted band above the horizon hides the seam.

#include <cstdint>
#include <optional>

#include "layers/water/bump_stages.h"
#include "render/picture_placement.h"

namespace lake {

// The fraction of the picture height that becomes water, from the horizon parameter's result:
// 0.5 at most (the bottom half); a result of 0 or below leaves no water.
float WaterFraction(float horizonResult);

// The water rectangle for a W x H picture and water fraction x, corners (left, bottom), (left,
// horizon), (right, bottom), (right, horizon). Texture coordinates address the mirrored strip:
// v = 1 - 2x at the bottom edge, 1 - x at the horizon. None when there is no water to draw.
std::optional<PictureRectangle> WaterRectangle(std::uint32_t width, std::uint32_t height, float fraction);

// Alpha bytes of the tint: at the bottom edge the opacity a, at the horizon a x (1 - fade); each
// held within 0..255.
struct TintAlphas {
    std::uint8_t bottom = 0;
    std::uint8_t horizon = 0;
};
TintAlphas TintAlphasFor(float opacity, float fade);

// The height in picture pixels of the band above the horizon: `bandHeight` scaled by the water
// rectangle's share of the picture over the water fraction (which is 1), truncated, and never
// reaching above the picture's top.
std::int32_t BandHeight(const PictureRectangle& water, std::uint32_t pictureHeight, std::uint32_t bandHeight,
                        float fraction);

// The mirror texture's side in pixels: 128 << (detail AND 31), held at `largest`.
std::uint32_t MirrorSize(std::int32_t detail, std::uint32_t largest);

// The angle of the ripple displacement at clock `clock` (scaled seconds): 4.5 radians per unit.
float RipplePhase(float clock);
// The bump matrix at `clock`: the displacement turned by the ripple phase and scaled by 0.04.
BumpMatrix TurningBumpMatrix(float clock);

}  // namespace lake
