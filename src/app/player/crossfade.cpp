/*
 * Keeps an outgoing scene running while it fades out over what is drawn after it. Begin takes
 * ownership of the scene and its resources; then, for each frame, Update advances it,
 * RenderOutgoing draws it into a texture, and Blend lays that texture over the current render
 * target. RenderOutgoing has to come before Blend, or the quad shows an older picture. Update
 * releases everything once the time is up.
 */
#include "app/player/crossfade.h"

#include <algorithm>

#include "render/drawing_services.h"

using namespace platform;

namespace {

constexpr std::uint32_t kOpaqueBlack = 0xff000000u;

// The whole back buffer: pixel centres as pre-transformed vertices place them.
void WriteScreenQuad(OverlayQuad& quad, float width, float height) {
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return;
    // Strip order: bottom left, top left, bottom right, top right. At width 1920, x runs from -0.5
    // to 1919.5, so each texel falls on exactly one pixel; v is 1 at the bottom because texture
    // rows run downwards.
    vertices[0] = {-0.5f, height - 0.5f, 0.0f, 1.0f, 0xffffffffu, 0.0f, 1.0f};
    vertices[1] = {-0.5f, -0.5f, 0.0f, 1.0f, 0xffffffffu, 0.0f, 0.0f};
    vertices[2] = {width - 0.5f, height - 0.5f, 0.0f, 1.0f, 0xffffffffu, 1.0f, 1.0f};
    vertices[3] = {width - 0.5f, -0.5f, 0.0f, 1.0f, 0xffffffffu, 1.0f, 0.0f};
    quad.UnlockVertices();
}

void SetQuadAlpha(OverlayQuad& quad, float opacity) {
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return;
    // Adding 0.5 rounds to nearest: opacity 0.5 gives 128. The clamp keeps the value within the
    // eight bits shifted into the top byte.
    const auto alpha = static_cast<std::uint32_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f + 0.5f);
    for (ScreenTexVertex& vertex : vertices) vertex.colour = (alpha << 24) | 0x00ffffffu;
    quad.UnlockVertices();
}

}  // namespace

bool Crossfade::Begin(SceneDocument outgoing, std::unique_ptr<ResourceResolver> resources, gfx::GfxDevice& device,
                      double seconds, float now) {
    // Lets go of an earlier fade in the right order before its members are overwritten.
    End();
    const gfx::BackBufferDesc back = device.GetBackBufferDesc();
    target_ = device.CreateTexture(back.width, back.height, 1, gfx::Usage::RenderTarget, gfx::Format::A8R8G8B8, gfx::Pool::Default);
    if (!target_ || !quad_.CreateVertices(device, 4, gfx::PrimitiveType::TriangleStrip, 2)) {
        End();
        outgoing = {};  // the scene before the resources it holds objects of
        resources.reset();
        return false;
    }
    WriteScreenQuad(quad_, static_cast<float>(back.width), static_cast<float>(back.height));
    quad_.texture = target_;
    outgoing_ = std::move(outgoing);
    resources_ = std::move(resources);
    context_ = {};
    context_.device = &device;
    // A plain pointer into resources_, so it is good only until End.
    context_.resources = resources_.get();
    context_.time = now;
    start_ = now;
    length_ = static_cast<float>(seconds);
    return true;
}

float Crossfade::Progress(float now) const {
    // A fade without length counts as finished at once, which also avoids dividing by zero.
    // Otherwise, started at 10 with length 2, time 10.5 gives 0.25, and Blend draws at opacity
    // 0.75.
    if (length_ <= 0.0f) return 1.0f;
    return std::clamp((now - start_) / length_, 0.0f, 1.0f);
}

void Crossfade::Update(float now) {
    if (!Active()) return;
    if (Progress(now) >= 1.0f) {
        End();
        return;
    }
    context_.time = now;
    outgoing_.slideShow->Update(context_);
}

// The target is cleared with every channel written, so that its alpha is opaque; the scene then
// writes colour only, as on the back buffer.
void Crossfade::RenderOutgoing(gfx::GfxDevice& device) {
    if (!Active()) return;
    // The caller's target and write mask are both kept: the mask goes back before the scene draws,
    // the target after it.
    const gfx::SurfacePtr backBuffer = device.GetRenderTarget(0);
    const gfx::StateValue writes = device.GetRenderState(gfx::RenderState::ColorWriteEnable);
    device.SetRenderTarget(0, target_->GetSurfaceLevel(0));
    device.SetRenderState(gfx::RenderState::ColorWriteEnable,
                          gfx::kColorWriteRed | gfx::kColorWriteGreen | gfx::kColorWriteBlue | gfx::kColorWriteAlpha);
    device.Clear(gfx::ClearFlags::Target, kOpaqueBlack, 1.0f, 0);
    device.SetRenderState(gfx::RenderState::ColorWriteEnable, writes);
    outgoing_.slideShow->Render(context_);
    device.SetRenderTarget(0, backBuffer);
}

void Crossfade::Blend(gfx::GfxDevice& device, float now) {
    if (!Active()) return;
    SetQuadAlpha(quad_, 1.0f - Progress(now));
    drawing::DrawOverlay(device, quad_);
}

void Crossfade::End() {
    // The scene goes first because it holds objects of the resources. The quad and target_ both
    // refer to the texture, so both must let go to free it.
    outgoing_ = {};
    resources_.reset();
    quad_.ReleaseVertices();
    quad_.texture.reset();
    target_.reset();
}
