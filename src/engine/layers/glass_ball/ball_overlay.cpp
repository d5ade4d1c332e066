#include "layers/glass_ball/ball_overlay.h"

#include <algorithm>
#include <array>

#include "render/draw_states.h"
#include "render/screen_quads.h"
#include "render/drawing_services.h"

using namespace platform::gfx;

namespace {

// Stage 0 the highlight, stage 1 the reflection, both on coordinate set 0; `shown` is 1 for a
// picture that is set and 0 for one that is not (an unset stage reads opaque white).
constexpr std::string_view kComposeSource = R"(
uniform vec2 shown;
void main() {
    vec4 highlight = texture(lp_Texture0, lp_StageCoord0.xy);
    vec4 reflection = texture(lp_Texture1, lp_StageCoord1.xy);
    float highlightAlpha = highlight.a * shown.x;
    float reflectionAlpha = reflection.a * shown.y;
    vec3 colour = highlight.rgb * highlightAlpha * (1.0 - reflectionAlpha) + reflection.rgb * reflectionAlpha;
    lp_FragColor = vec4(colour, 1.0 - (1.0 - highlightAlpha) * (1.0 - reflectionAlpha));
}
)";

// Texels: the ball's square never shows more than this across, whatever the pictures' size.
constexpr std::uint32_t kLargestSide = 2048;

std::uint32_t Side(const TexturePtr& picture, std::uint32_t SurfaceDesc::*side) {
    if (!picture) return 0;
    const std::optional<SurfaceDesc> level = picture->LevelDesc(0);
    return level ? (*level).*side : 0;
}

}  // namespace

bool BallOverlay::Composed(const TexturePtr& highlight, const TexturePtr& reflection) const {
    return composed_ && highlight == highlight_ && reflection == reflection_;
}

void BallOverlay::Compose(GfxDevice& device, const TexturePtr& highlight, const TexturePtr& reflection) {
    Release();
    composed_ = true;
    highlight_ = highlight;
    reflection_ = reflection;
    const std::uint32_t width =
        std::min(std::max(Side(highlight, &SurfaceDesc::width), Side(reflection, &SurfaceDesc::width)), kLargestSide);
    const std::uint32_t height =
        std::min(std::max(Side(highlight, &SurfaceDesc::height), Side(reflection, &SurfaceDesc::height)), kLargestSide);
    if (width == 0 || height == 0) return;
    if (!program_) {
        std::string error;
        program_ = device.CreateProgram({}, kComposeSource, error);
        if (!program_) return;
    }
    texture_ = device.CreateTexture(width, height, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default);
    if (!texture_ || !DrawComposition(device, width, height)) texture_.reset();
}

// One quad over the whole target, pixel centres on whole numbers so each texel of the larger
// picture lands on one pixel.
bool BallOverlay::DrawComposition(GfxDevice& device, std::uint32_t width, std::uint32_t height) {
    OverlayQuad quad;
    if (!quad.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2)) return false;
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return false;
    const float right = static_cast<float>(width) - 0.5f;
    const float bottom = static_cast<float>(height) - 0.5f;
    vertices[0] = {-0.5f, bottom, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    vertices[1] = {-0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    vertices[2] = {right, bottom, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
    vertices[3] = {right, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
    quad.UnlockVertices();

    const SurfacePtr savedTarget = device.GetRenderTarget(0);
    const SurfacePtr savedDepthStencil = device.GetDepthStencilSurface();
    const StateValue savedWriteMask = device.GetRenderState(RenderState::ColorWriteEnable);
    device.SetRenderTarget(0, texture_->GetSurfaceLevel(0));
    device.SetDepthStencilSurface(nullptr);
    ApplyDrawStates(device, kTextureStates);
    device.SetRenderState(RenderState::ColorWriteEnable, kColorWriteAll);  // the alpha is the point
    device.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
    device.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Clamp);
    device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{0});
    device.SetSamplerState(1, SamplerState::AddressU, TextureAddress::Clamp);
    device.SetSamplerState(1, SamplerState::AddressV, TextureAddress::Clamp);
    device.SetSamplerState(1, SamplerState::MinFilter, TextureFilter::Linear);
    device.SetSamplerState(1, SamplerState::MagFilter, TextureFilter::Linear);
    device.SetTexture(0, highlight_);
    device.SetTexture(1, reflection_);
    const std::array<float, 2> shown = {highlight_ ? 1.0f : 0.0f, reflection_ ? 1.0f : 0.0f};
    program_->SetFloats("shown", shown);
    drawing::SetVertexStream(device, quad);
    device.SetProgram(program_);
    const bool drawn = device.DrawPrimitive(quad.primitiveType, 0, quad.primitiveCount);
    device.SetProgram(nullptr);
    device.SetTexture(0, nullptr);
    device.SetTexture(1, nullptr);
    device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1});
    device.SetRenderState(RenderState::ColorWriteEnable, savedWriteMask);
    device.SetRenderTarget(0, savedTarget);
    device.SetDepthStencilSurface(savedDepthStencil);
    return drawn;
}

void BallOverlay::Release() {
    texture_.reset();
    highlight_.reset();
    reflection_.reset();
    composed_ = false;
}
