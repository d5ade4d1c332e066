#pragma once
// GLSL bodies of the generated fixed-function programs (the declarations of program.h come
// first, added by GlShaderLinker). Only what the key needs is emitted.
//
// Uniforms the generated sources read, filled by the device:
//   lp_NormalMatrix (mat3), lp_LightDirection (towards the light, camera space), lp_LightDiffuse,
//   lp_LightSpecular, lp_MaterialDiffuse, lp_MaterialSpecular, lp_AmbientTerm (emissive +
//   material ambient x all ambient light), lp_MaterialPower, lp_TextureMatrix0..3,
//   lp_TextureFactor, lp_BumpMatrix0..3 (00, 01, 10, 11).

#include <string>

#include "platform/gfx/ffp_key.h"

namespace platform::gfx {

std::string FfpVertexBody(const FfpKey& key);

// Not used for keys with kVertexCustomFragment: the caller's fragment body takes its place.
std::string FfpFragmentBody(const FfpKey& key);

}  // namespace platform::gfx
