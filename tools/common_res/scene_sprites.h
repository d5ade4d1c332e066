#pragma once
// Sprite pictures for the generators that people a scene: creatures that wander (a fish and a
// bird, both facing right, so that a sprite mirrored by its generator faces left), lights that
// glow and pulse (a wisp, a glint, a fog puff, a beam) and things that stand on the ground (a
// grass blade and a flower, both rooted at the middle of their bottom edge). All have straight
// alpha and transparent borders.

#include <vector>

#include "common_res/picture_canvas.h"

namespace common_res {

// 128 x 64: an orange and white carp seen from the side, head right, tail left.
Canvas Fish();
// 128 x 64: a dark swallow in flight seen from the side, head right.
Canvas Bird();
// 64 x 64: a pale blue-green will-o'-the-wisp, a bright core in a soft glow.
Canvas Wisp();
// 64 x 64: a white four-pointed glint with a soft halo.
Canvas Glint();
// 128 x 128: a soft white puff of fog, thickest in the middle, ragged towards its edge.
Canvas FogPuff();
// 64 x 256: a warm vertical beam of light, brightest along its middle, fading at both ends.
Canvas LightBeam();
// 32 x 128: a tapering grass blade, dark at its root, curving a little to the right at its tip.
Canvas GrassBlade();
// 64 x 128: a pink five-petalled flower with a yellow heart on a stem with two leaves.
Canvas Flower();

// A candle flame flickering: 64 x 128 frames, each shown for kCandleFrameSeconds of the
// generator clock, in the order they play.
inline constexpr float kCandleFrameSeconds = 0.12f;
std::vector<Canvas> CandleFlameFrames();

}  // namespace common_res
