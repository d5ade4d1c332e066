#include "layers/glass_ball/glass_ball_program.h"

#include <array>

namespace glass_ball_program {
namespace {

constexpr std::string_view kFragmentSource = R"(
uniform vec4 bumpMatrix;  // 00, 01, 10, 11
uniform float overlayShown;  // 1 with a composed overlay on stage 2, 0 without
void main() {
    vec2 offset = mat2(bumpMatrix.xy, bumpMatrix.zw) * texture(lp_Texture0, lp_StageCoord0.xy).xy;
    vec3 colour = texture(lp_Texture1, lp_StageCoord1.xy + offset).rgb;
    vec4 overlay = texture(lp_Texture2, lp_StageCoord0.xy) * overlayShown;
    lp_FragColor = vec4(colour * (1.0 - overlay.a) + overlay.rgb, 1.0);
}
)";

}  // namespace

std::string_view FragmentSource() { return kFragmentSource; }

void SetBumpMatrix(platform::gfx::GfxProgram& program, float across, float down) {
    const std::array<float, 4> matrix = {across, 0.0f, 0.0f, down};
    program.SetFloats("bumpMatrix", matrix);
}

void SetOverlayShown(platform::gfx::GfxProgram& program, bool shown) {
    program.SetFloat("overlayShown", shown ? 1.0f : 0.0f);
}

}  // namespace glass_ball_program
