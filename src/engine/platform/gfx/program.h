#pragma once
// Shader programs of the caller's own (effect passes, translated shader assembly), drawn through
// the same device as fixed-function draws: SetProgram(program) before the draw, SetProgram(nullptr)
// to return to the fixed-function pipeline. Every render, sampler and transform state still
// applies; only the texture stage operations are replaced by the program.
//
// GLSL conventions (GLSL 330 core; sources carry no #version line, the device adds it and the
// declarations below):
//
// Vertex source (may be empty: the device then runs its fixed-function vertex stage, with
// transforms, lighting and texture coordinates as the current states say):
//   in vec4 lp_Position;   x, y, z, 1 (Xyz formats) or x, y, z, rhw in target pixels (XyzRhw)
//   in vec3 lp_Normal;  in vec4 lp_Diffuse;  in vec4 lp_Specular;   (colours as red, green, blue, alpha)
//   in vec2 lp_TexCoord0 .. lp_TexCoord3;
//   uniform mat4 lp_WorldView, lp_Projection;   the device's transforms: for a position p,
//       lp_Projection * (lp_WorldView * p) is p x world x view x projection
//   vec4 lp_ToTarget(vec4 clip);   must produce gl_Position from a clip-space position in our
//       conventions (x, y in -1..1 with +y at the top of the target, depth z / w in 0..1)
//   vec4 lp_PretransformedToClip(vec4 xyzrhw);   clip position of a pre-transformed vertex
// Fragment source:
//   uniform sampler2D lp_Texture0 .. lp_Texture3;   the textures of stages 0 to 3, sampled with
//       the stage's sampler states (opaque white where no texture is set)
//   out vec4 lp_FragColor;
//   and, only with an empty vertex source, the fixed-function vertex outputs:
//   in vec4 lp_VertexDiffuse, lp_VertexSpecular;   lit (or vertex) colours
//   in vec4 lp_StageCoord0 .. lp_StageCoord3;      each stage's texture coordinates (use .xy)
//
// Matrices set with SetMatrix arrive so that `m * v` in GLSL is v x M in our row-vector terms.

#include <span>
#include <string_view>

#include "platform/math/matrix4.h"

namespace platform::gfx {

class GfxProgram {
public:
    virtual ~GfxProgram() = default;

    // Uniform values, kept by the program and uploaded when it next draws. Each returns false,
    // changing nothing, when the program has no active uniform of that name taking that many floats.
    virtual bool SetFloat(std::string_view name, float value) = 0;
    // float, vec2 to vec4, or arrays of them: the values fill the components in order.
    virtual bool SetFloats(std::string_view name, std::span<const float> values) = 0;
    virtual bool SetMatrix(std::string_view name, const math::Matrix4& matrix) = 0;
};

}  // namespace platform::gfx
