#include "layers/flame/flame_quad.h"

#include "layers/flame/flame_program.h"
#include "layers/linked_picture.h"
#include "render/draw_states.h"
#include "render/drawing_services.h"

using namespace platform::gfx;

namespace {

constexpr float kFlameHeight = 0.65f;   // of the picture's height
constexpr float kLiftStep = 0.005f;     // of the picture's height per step of lift
constexpr float kBandBottom = 0.95f;    // the band's v at the quad's bottom edge
constexpr float kFirstWidth = 800.0f;   // pixels, the picture size before the first layout
constexpr float kFirstHeight = 600.0f;

}  // namespace

FlameExtent FlameExtentFor(float height, std::uint32_t lift) {
    const float bottom = height * (1.0f + kLiftStep * static_cast<float>(lift));
    return {bottom - kFlameHeight * height, bottom};
}

void FlameQuad::Create(FrameContext& context) {
    flameTexture = LinkedPicture(context, flameLink).texture;
    noiseTexture = LinkedPicture(context, noiseLink).texture;
    if (context.device == nullptr || !CreateVertices(*context.device, 4, PrimitiveType::TriangleStrip, 2)) return;
    WriteCorners(0.0f, 0.0f, kFirstWidth, kFirstHeight);
}

void FlameQuad::Layout(std::uint32_t width, std::uint32_t height, std::uint32_t lift) {
    const FlameExtent extent = FlameExtentFor(static_cast<float>(height), lift);
    WriteCorners(0.0f, extent.top, static_cast<float>(width), extent.bottom);
}

// Top edge first: (left, top) (right, top) (left, bottom) (right, bottom).
void FlameQuad::WriteCorners(float left, float top, float right, float bottom) {
    const auto vertices = LockVertices();
    if (vertices.empty()) return;
    vertices[0] = {left, top, 0.0f, 0.0f, 0.0f};
    vertices[1] = {right, top, 0.0f, 1.0f, 0.0f};
    vertices[2] = {left, bottom, 0.0f, 0.0f, kBandBottom};
    vertices[3] = {right, bottom, 0.0f, 1.0f, kBandBottom};
    UnlockVertices();
}

// Blended by source alpha, no culling; the band clamped at its edges on stage 0, the noise
// repeating on stages 1 to 3, all filtered linearly. Leaves the program unset.
void FlameQuad::Draw(GfxDevice& device, const SceneCamera& camera, const ProgramPtr& program) {
    if (!flameTexture || !vertexBuffer) return;
    ApplyDrawStates(device, {.blend = true});
    ApplyCameraTransforms(device, camera);
    const platform::math::Matrix4 world = drawing::PictureSpace(*this, camera);
    device.SetTransform(TransformState::World, world);
    device.SetSamplerState(0, SamplerState::AddressU, TextureAddress::Clamp);
    device.SetSamplerState(0, SamplerState::AddressV, TextureAddress::Clamp);
    device.SetTexture(0, flameTexture);
    drawing::SetVertexStream(device, *this);
    const bool perturbed = program != nullptr && noiseTexture != nullptr;
    if (perturbed) {
        for (std::uint32_t stage = 1; stage < 4; ++stage) {
            device.SetTexture(stage, noiseTexture);
            device.SetSamplerState(stage, SamplerState::AddressU, TextureAddress::Wrap);
            device.SetSamplerState(stage, SamplerState::AddressV, TextureAddress::Wrap);
            device.SetSamplerState(stage, SamplerState::MinFilter, TextureFilter::Linear);
            device.SetSamplerState(stage, SamplerState::MagFilter, TextureFilter::Linear);
        }
        flame_program::SetPictureToClip(*program, world * camera.view * camera.projection);
        device.SetProgram(program);
    }
    device.DrawPrimitive(primitiveType, 0, primitiveCount);
    if (!perturbed) return;
    device.SetProgram(nullptr);
    for (std::uint32_t stage = 1; stage < 4; ++stage) device.SetTexture(stage, nullptr);
}
