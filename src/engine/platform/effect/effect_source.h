#pragma once
// The effect text format and its parser. An effect is one text file: named parameters with
// defaults, samplers that read texture parameters with their filtering and addressing, GLSL
// programs, and techniques made of passes, each pass with its render states and its program pair.
// The scene code sets parameters and chooses techniques by name; the names mean nothing to the
// format itself.
//
// A complete example:
//
//   // Comments run from "//" to the end of the line (outside program text).
//   lumoraplay-effect 1                      the first statement, always: format and version
//
//   texture Picture                          a texture parameter
//   texture Mask
//   float strength = 0.5                     float, float2, float3, float4: defaults are optional
//   float2 shift = 0.1 -0.2                    (zeros when omitted) and, when given, complete
//   float4 weights[2] = 1 0 0 0  0 1 0 0     an array of 2 float4: components x count defaults
//   float4x4 transform                       a matrix, row by row in our row-vector convention
//                                              (in GLSL, transform * v is v x transform);
//                                              identity when no defaults are given
//
//   sampler PictureSampler {                 a sampler reads one texture parameter declared above
//       Texture = Picture
//       MinFilter = Linear                   None, Point, Linear (default Point)
//       MagFilter = Linear                   None, Point, Linear (default Point)
//       MipFilter = None                     None, Point, Linear (default None)
//       AddressU = Mirror                    Wrap, Mirror, Clamp (default Wrap)
//       AddressV = Clamp                     Wrap, Mirror, Clamp (default Wrap)
//   }
//   sampler MaskSampler {
//       Texture = Mask
//   }
//
//   vertex Place <<<                         program text runs from the line after "<<<" to a
//   out vec2 uv;                               line holding only ">>>"
//   void main() {
//       gl_Position = lp_ToTarget(lp_Projection * (lp_WorldView * (transform * lp_Position)));
//       uv = lp_TexCoord0;
//   }
//   >>>
//
//   fragment Shade <<<
//   in vec2 uv;
//   void main() {
//       float m = texture(MaskSampler, uv).a;
//       lp_FragColor = vec4(texture(PictureSampler, uv + shift * m).rgb * strength, m);
//   }
//   >>>
//
//   fragment Plain <<<
//   void main() { lp_FragColor = texture(PictureSampler, lp_StageCoord0.xy); }
//   >>>
//
//   technique Main {                         techniques hold one or more passes, drawn in order
//       pass P0 {
//           AlphaBlendEnable = true          any render state of the device, by its name
//           SrcBlend = SrcAlpha
//           DestBlend = InvSrcAlpha
//           VertexProgram = Place            optional: without it the device's own vertex stage
//           FragmentProgram = Shade            runs (transforms and texture coordinates as set)
//           ClipToAlphaOf = Mask             optional: a promise that the pass leaves the target
//                                              unchanged wherever this texture parameter's
//                                              alpha is 0, sampled at the texture coordinate
//                                              that set 0 of the drawn quad gives it; the
//                                              drawing code may then confine the pass to the
//                                              part of the quad the texture's alpha covers
//       }
//   }
//   technique Copy {
//       pass P0 {
//           AlphaBlendEnable = false
//           FragmentProgram = Plain
//       }
//   }
//
// Programs are GLSL 330 bodies written against the device's declarations (platform/gfx/program.h:
// lp_Position, lp_TexCoord0, lp_WorldView, lp_Projection, lp_ToTarget, lp_FragColor, and, in a
// fragment program of a pass without a vertex program, lp_StageCoord0..3). The effect adds the
// declarations of its own names: every float and matrix parameter becomes a uniform of its name
// (float -> float, float2..4 -> vec2..4, float4x4 -> mat4, arrays as arrays), and in fragment
// programs every sampler name stands for the device stage it is bound to (samplers take stages 0,
// 1, 2, 3 in the order they are declared; at most four). Programs may appear anywhere in the file.
//
// Render state values: true / false; blends Zero, One, SrcColor, InvSrcColor, SrcAlpha,
// InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor, InvDestColor; CullMode None, CW, CCW; ZFunc
// Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always; ShadeMode Flat,
// Gouraud, Phong; colours and ColorWriteEnable as numbers (decimal or 0x hexadecimal). Keywords,
// state names and their values ignore letter case; the names the file gives (parameters,
// samplers, programs, techniques, passes) are exact.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/render_states.h"
#include "platform/gfx/sampler_states.h"
#include "platform/gfx/state_value.h"

namespace platform::effect {

inline constexpr std::string_view kEffectHeader = "lumoraplay-effect";
inline constexpr std::uint32_t kEffectFormatVersion = 1;
inline constexpr std::uint32_t kMaxSamplers = 4;

enum class ParameterType : std::uint8_t { Texture, Float, Matrix };

struct ParameterDesc {
    std::string name;
    ParameterType type = ParameterType::Float;
    std::uint32_t components = 1;  // floats per element: 1 to 4 (Float), 16 (Matrix), 0 (Texture)
    std::uint32_t elements = 1;    // array length; 1 for a single value
    std::vector<float> defaults;   // components x elements floats; empty for a texture
    int line = 0;

    std::uint32_t FloatCount() const { return components * elements; }
};

struct SamplerDesc {
    std::string name;
    std::string texture;  // the texture parameter it reads
    gfx::TextureFilter minFilter = gfx::TextureFilter::Point;
    gfx::TextureFilter magFilter = gfx::TextureFilter::Point;
    gfx::TextureFilter mipFilter = gfx::TextureFilter::None;
    gfx::TextureAddress addressU = gfx::TextureAddress::Wrap;
    gfx::TextureAddress addressV = gfx::TextureAddress::Wrap;
    int line = 0;
};

struct RenderStateSetting {
    gfx::RenderState state;
    gfx::StateValue value;
};

struct PassDesc {
    std::string name;
    std::vector<RenderStateSetting> states;  // in the order the file gives them
    std::string vertexProgram;               // empty: the device's own vertex stage
    std::string fragmentProgram;
    std::string clipToAlphaOf;  // a texture parameter, or empty: see ClipToAlphaOf above
    int line = 0;
};

struct TechniqueDesc {
    std::string name;
    std::vector<PassDesc> passes;
    int line = 0;
};

enum class ProgramStage : std::uint8_t { Vertex, Fragment };

struct ProgramDesc {
    std::string name;
    ProgramStage stage = ProgramStage::Fragment;
    std::string text;
    int firstLine = 0;  // the file line of the text's first line
};

struct EffectDesc {
    std::vector<ParameterDesc> parameters;
    std::vector<SamplerDesc> samplers;
    std::vector<ProgramDesc> programs;
    std::vector<TechniqueDesc> techniques;

    const ParameterDesc* FindParameter(std::string_view name) const;
    const ProgramDesc* FindProgram(std::string_view name) const;
    const TechniqueDesc* FindTechnique(std::string_view name) const;
};

// The description of an effect file, or nullopt with "line N: what is wrong" in `error`.
std::optional<EffectDesc> ParseEffectSource(std::string_view text, std::string& error);

}  // namespace platform::effect
