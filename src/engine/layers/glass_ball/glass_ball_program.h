#pragma once
// The ball's square in one pass: the scene refracted through the bump map, then the highlight and
// the reflection over it (composed beforehand into one premultiplied picture, ball_overlay.h), as
// drawing them blended one after the other would, without writing and reading the target twice
// more. Fragment only: the device's fixed-function vertex stage makes each stage's coordinates
// from the stage states.
//
//   stage 0  the refraction map (V16U16 offsets), on coordinate set 0
//   stage 1  the captured scene at its camera-space coordinates, moved by the turned offsets
//   stage 2  the composed highlight and reflection, at stage 0's coordinates

#include <string_view>

#include "platform/gfx/program.h"

namespace glass_ball_program {

std::string_view FragmentSource();

// The bump matrix that turns the map's offsets into stage 1's coordinates: du' = across du,
// dv' = down dv.
void SetBumpMatrix(platform::gfx::GfxProgram& program, float across, float down);
// Whether stage 2 holds a composed overlay; without one the scene shows as it is.
void SetOverlayShown(platform::gfx::GfxProgram& program, bool shown);

}  // namespace glass_ball_program
