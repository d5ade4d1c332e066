#pragma once
// The flame layer's pictures: the flame itself, the noise that makes it waver, and the bump map
// of the heat shimmer over the whole picture.

#include "common_res/picture_canvas.h"

namespace common_res {

// 512 x 256: a band of flame tongues spanning the picture's width, dense and white-yellow at the
// bottom, orange and red at the tips, transparent above them. The layer shows the band from its
// top (v = 0) down to v = 0.95, clamped at the edges.
Canvas FlameBand();

// 256 x 256, opaque and seamlessly tiling: independent smooth noise in red, green and blue, each
// changing faster across than down, spread over 0.1..0.9 of the range around a middle of 128. The
// layer scrolls three copies of it upwards and reads red and green, centred on 128, as sideways
// and upwards offsets.
Canvas FlameNoise();

// 256 x 256, opaque and seamlessly tiling: a normal map of a rippled heat haze, the slope across
// in red and the slope down in green, both centred on 128 (flat), the normal's depth in blue.
Canvas HeatBumpMap();

}  // namespace common_res
