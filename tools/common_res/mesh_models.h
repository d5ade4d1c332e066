#pragma once
// The stock meshes, in the mesh units the animators scale to picture pixels.
//
// Butterfly (drawn at size / 100 x 0.5 picture pixels per unit): the body lies along z with the
// head towards +z, the back towards -y (which the picture camera shows upwards) and the left flank
// towards +x; it runs from z = 24 to z = -36 and its antennae reach forward to about z = 41. The
// wing is the left wing, flat in the x-z plane with its root on the body axis (x = 0) from
// z = -46 to z = 30 and its tip at x = 76; the animators flap it about z and mirror it in x for the
// right wing.
//
// Clock (drawn at size / 100 picture pixels per unit): a disc of diameter 100 in the x-z plane
// about the origin, +z towards twelve o'clock and +x towards three, facing -y. The clock uses it
// as the dial and, squeezed to 1 % across and 30 % or 38 % along, as the two hands.
//
// Leaf (scaled by the falling-mesh array so that its bounding radius is half the copies' size):
// 2 units long along y, tip at -y, 1 across along x, folded along its midrib so that both halves
// rise a little towards -z, and curling at both ends. It is drawn from both sides.

#include "common_res/x_mesh_writer.h"

namespace common_res {

// Head, thorax and abdomen as one closed surface of revolution, plus two clubbed antennae. Texture
// coordinates wrap the body picture round it (see butterfly.h).
XMesh ButterflyBodyMesh();

// Two triangles. u runs from the root (0) out to the tip (1), v from the leading edge (0) to the
// trailing edge (1), so a wing picture shows the wing with its root along the left edge and its
// front edge at the top.
XMesh ButterflyWingMesh();

// A 48-sided disc with planar texture coordinates: u = (x + 50) / 100, v = (50 - z) / 100, so
// the top of the picture points to twelve o'clock.
XMesh ClockDiscMesh();

// A grid of 4 x 8 cells with u = x + 0.5 and v = (y + 1) / 2, so the leaf picture's tip (v = 0)
// is the mesh's.
XMesh LeafMesh();

}  // namespace common_res
