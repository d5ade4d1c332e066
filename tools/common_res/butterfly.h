#pragma once
// The butterfly's body picture. The body mesh wraps it round the body: u runs once around (0 and
// 1 along the belly, 0.25 on the left flank, 0.5 along the back, 0.75 on the right flank) and v
// along the body from the head (0) to the tail (1). Head, thorax and abdomen meet at the heights
// below, which the mesh's shape follows.

#include "common_res/picture_canvas.h"

namespace common_res {

inline constexpr float kButterflyNeck = 0.17f;   // head above, thorax below
inline constexpr float kButterflyWaist = 0.42f;  // thorax above, abdomen below

// 128 x 256, opaque: a dark head with two large compound eyes, a hairy brown thorax and a dark
// abdomen ringed with pale bands, lighter along the belly.
Canvas ButterflyBody();

// 256 x 256: the left pair of wings as the wing mesh spreads it, root along the left edge (u = 0)
// where the thorax is (v 0.21 to 0.41), leading edge at the top: a forewing reaching out to a
// rounded tip and a smaller hindwing behind it, orange between black veins, with a black border
// strewn with white spots; transparent around them.
Canvas ButterflyWing();

}  // namespace common_res
