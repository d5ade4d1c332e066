#pragma once
// The flame's program pair. The flame was designed as a pair of shader-assembly programs (a
// vertex program that scrolls three copies of the noise, a pixel program that perturbs the flame's
// texture coordinates with them); both are fixed, so they are written here directly in GLSL, line
// for line, and need no assembler. The constant registers keep their numbers: vertex constants
// c0..c24 are `vsConstants`, pixel constants c0..c4 are `psConstants`.
//
//   vertex c4..c7   the transpose of picture matrix x view x projection (rows dotted with the
//                   position give the clip position)
//   vertex c11..c13 scroll rates of the three noise copies, c14..c16 their tilings
//   vertex c24      (phase, 0, 0, 0)
//   pixel c1..c3    weights of the three noise copies, c4 (slope, base) of the perturbation's
//                   strength along the flame's height
//
// Stage 0 samples the flame band at the perturbed coordinate, stages 1 to 3 the noise.

#include <string_view>

#include "platform/gfx/program.h"
#include "platform/math/matrix4.h"

namespace flame_program {

std::string_view VertexSource();
std::string_view FragmentSource();

// The fixed constants: scroll rates, tilings, weights and strength.
void SetFixedConstants(platform::gfx::GfxProgram& program);
// Vertex c24.
void SetPhase(platform::gfx::GfxProgram& program, float phase);
// Vertex c4..c7 from picture matrix x view x projection.
void SetPictureToClip(platform::gfx::GfxProgram& program, const platform::math::Matrix4& pictureToClip);

}  // namespace flame_program
