#include "layers/flame/heat_distortion.h"

#include "layers/linked_picture.h"
#include "platform/effect/effect.h"

namespace {

constexpr std::uint32_t kDefaultScrollSpeed = 50;
constexpr std::uint32_t kDefaultStrength = 25;
constexpr std::uint32_t kDefaultBumpScale = 88;
constexpr float kStrengthScale = 0.05f;  // texture units per unit of strength
constexpr float kFirstWidth = 800.0f;    // pixels, the picture size before the first layout
constexpr float kFirstHeight = 600.0f;

}  // namespace

HeatDistortion::HeatDistortion() {
    scrollSpeed.SetScale(0.001f, 0.0f);
    scrollSpeed.SetValue(kDefaultScrollSpeed);
    strength.SetScale(0.002f, 0.0f);
    strength.SetValue(kDefaultStrength);
    bumpScale.SetScale(-0.009f, 1.0f);
    bumpScale.SetValue(kDefaultBumpScale);
}

HeatDistortion::~HeatDistortion() = default;

void HeatDistortion::Create(FrameContext& context) {
    using platform::gfx::PrimitiveType;
    if (context.device != nullptr && CreateVertices(*context.device, 4, PrimitiveType::TriangleStrip, 2)) {
        WriteCorners(kFirstWidth, kFirstHeight);
    }
    bumpTexture = LinkedPicture(context, bumpLink).texture;
    effect = context.resources ? context.resources->EffectFor(effectLink.Key()) : nullptr;
}

void HeatDistortion::Layout(std::uint32_t width, std::uint32_t height) {
    WriteCorners(static_cast<float>(width), static_cast<float>(height));
    aspect = width == 0 ? 1.0f : static_cast<float>(height) / static_cast<float>(width);
}

// The picture quad's corners: (0, height) (0, 0) (width, height) (width, 0).
void HeatDistortion::WriteCorners(float width, float height) {
    const auto vertices = LockVertices();
    if (vertices.empty()) return;
    vertices[0] = {0.0f, height, 0.0f, 0.0f, 1.0f};
    vertices[1] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    vertices[2] = {width, height, 0.0f, 1.0f, 1.0f};
    vertices[3] = {width, 0.0f, 0.0f, 1.0f, 0.0f};
    UnlockVertices();
}

void HeatDistortion::Advance(float time) {
    if (!effect) return;
    clock.Tick(time, scrollSpeed.Result(), 1.0f, FrameClock::Backwards::AsIs);
    offset += clock.dt;
    const Constants constants = CurrentConstants();
    effect->SetFloat("stenght", constants.strength);
    effect->SetFloatArray("Offset", constants.offset);
    effect->SetFloatArray("bump_scale", constants.bumpScale);
}

HeatDistortion::Constants HeatDistortion::CurrentConstants() const {
    const float scale = bumpScale.Result();
    return {strength.Result() * kStrengthScale, {offset, -offset}, {scale, scale * aspect}};
}

void HeatDistortion::Draw(FrameContext& context, LayerDrawing& layer, const platform::gfx::TexturePtr& scene) {
    if (!effect) return;
    effect->SetTexture("SceneTex", scene);
    effect->SetTexture("Bumpmap", bumpTexture);
    effect->SetTechnique("BumpmapDistortLow2");
    layer.DrawEffectQuad(context, *this, *effect);
}
