#include "layers/flame/flame_program.h"

#include <array>

namespace flame_program {
namespace {

// One line per instruction of the programs as designed; the comments quote them.
constexpr std::string_view kVertexSource = R"(
uniform vec4 vsConstants[25];
out vec4 flameCoord0;
out vec4 flameCoord1;
out vec4 flameCoord2;
out vec4 flameCoord3;
void main() {
    vec4 v0 = lp_Position;                                    // dcl_position0 v0 (x, y, z, 1)
    vec4 v7 = vec4(lp_TexCoord0, 0.0, 1.0);                   // dcl_texcoord0 v7
    gl_Position = lp_ToTarget(vec4(dot(v0, vsConstants[4]), dot(v0, vsConstants[5]),
                                   dot(v0, vsConstants[6]), dot(v0, vsConstants[7])));  // m4x4 oPos, v0, c4
    flameCoord0 = v7;                                         // mov oT0, v7
    vec4 r0 = vec4(vsConstants[24].x);                        // mov r0, c24.x
    vec4 r1 = r0 * vsConstants[11];                           // mul r1, r0, c11
    r1.xy = fract(r1.xy);                                     // frc r1.xy, r1
    flameCoord1 = v7 * vsConstants[14].xyxy + r1.xyxy;        // mad oT1, v7, c14.xyxy, r1.xyxy
    r1 = r0 * vsConstants[12];                                // mul r1, r0, c12
    r1.xy = fract(r1.xy);                                     // frc r1.xy, r1
    flameCoord2 = v7 * vsConstants[15].xyxy + r1.xyxy;        // mad oT2, v7, c15.xyxy, r1.xyxy
    r1 = r0 * vsConstants[13];                                // mul r1, r0, c13
    r1.xy = fract(r1.xy);                                     // frc r1.xy, r1
    flameCoord3 = v7 * vsConstants[16].xyxy + r1.xyxy;        // mad oT3, v7, c16.xyxy, r1.xyxy
}
)";

// _bx2 is 2 x - 1. The co-issued alpha instruction reads r0.g before the colour half writes
// anything, so the two halves are written one after the other here.
constexpr std::string_view kFragmentSource = R"(
uniform vec4 psConstants[5];
in vec4 flameCoord0;
in vec4 flameCoord1;
in vec4 flameCoord2;
in vec4 flameCoord3;
vec3 bx2(vec3 value) { return value * 2.0 - 1.0; }
void main() {
    vec4 r0 = vec4(flameCoord0.xyz, 0.0);                     // texcrd r0.rgb, t0: the coordinate itself
    vec4 r1 = texture(lp_Texture1, flameCoord1.xy);           // texld r1, t1
    vec4 r2 = texture(lp_Texture2, flameCoord2.xy);           // texld r2, t2
    vec4 r3 = texture(lp_Texture3, flameCoord3.xy);           // texld r3, t3
    r1.rgb = psConstants[1].rgb * bx2(r1.rgb);                // mul r1.rgb, c1, r1_bx2
    r1.rgb = psConstants[2].rgb * bx2(r2.rgb) + r1.rgb;       // mad r1.rgb, c2, r2_bx2, r1
    r1.rgb = psConstants[3].rgb * bx2(r3.rgb) + r1.rgb;       // mad r1.rgb, c3, r3_bx2, r1
    r0.a = (1.0 - r0.g) * psConstants[4].x + psConstants[4].y;  // +mad r0.a, 1-r0.g, c4.x, c4.y
    r1.rgb = r1.rgb * r0.a + r0.rgb;                          // mad r1.rgb, r1, r0.a, r0
                                                              // phase
    lp_FragColor = texture(lp_Texture0, r1.xy);               // texld r0, r1 (dependent read)
}
)";

// Vertex c11..c16, four floats each.
constexpr std::array<float, 24> kScrollAndTiling = {
    0.0f, 1.3f, 0.0f, 0.0f,  // c11: scroll rate of copy 1
    0.0f, 2.1f, 0.0f, 0.0f,  // c12: copy 2
    0.0f, 2.3f, 0.0f, 0.0f,  // c13: copy 3
    1.0f, 1.0f, 0.0f, 0.0f,  // c14: tiling of copy 1
    2.0f, 2.0f, 0.0f, 0.0f,  // c15: copy 2
    3.0f, 3.0f, 0.0f, 0.0f,  // c16: copy 3
};

// Pixel c1..c4.
constexpr std::array<float, 16> kWeightsAndStrength = {
    0.1f, 0.2f, 0.0f, 0.0f,  // c1: weight of copy 1
    0.1f, 0.3f, 0.0f, 0.0f,  // c2: copy 2
    0.1f, 0.1f, 0.0f, 0.0f,  // c3: copy 3
    0.5f, 0.2f, 0.0f, 0.0f,  // c4: strength = (1 - v) x 0.5 + 0.2
};

}  // namespace

std::string_view VertexSource() { return kVertexSource; }
std::string_view FragmentSource() { return kFragmentSource; }

void SetFixedConstants(platform::gfx::GfxProgram& program) {
    program.SetFloats("vsConstants[11]", kScrollAndTiling);
    program.SetFloats("psConstants[1]", kWeightsAndStrength);
}

void SetPhase(platform::gfx::GfxProgram& program, float phase) {
    const std::array<float, 4> c24 = {phase, 0.0f, 0.0f, 0.0f};
    program.SetFloats("vsConstants[24]", c24);
}

void SetPictureToClip(platform::gfx::GfxProgram& program, const platform::math::Matrix4& pictureToClip) {
    const platform::math::Matrix4 rows = platform::math::Transpose(pictureToClip);
    program.SetFloats("vsConstants[4]", std::span<const float>(rows.Data(), 16));
}

}  // namespace flame_program
