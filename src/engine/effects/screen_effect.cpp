#include "effects/screen_effect.h"

#include "document/resource_resolver.h"
#include "effects/effect_brush.h"
#include "generators/core/generator_fields.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"
#include "platform/effect/effect.h"

ScreenEffect::ScreenEffect(std::int32_t currentVersion, std::int32_t resourceNumber)
    : Generator(currentVersion),
      effectLink(resourceNumber, kLibrary),
      maskId(NewGuid()),
      maskIdText(FormatGuid(maskId)) {}

ScreenEffect::~ScreenEffect() = default;

std::unique_ptr<Renderable> ScreenEffect::CreateObject(FrameContext& context) {
    auto copy = CloneAs<ScreenEffect>();
    if (context.resources != nullptr) copy->Instantiate(*context.resources);
    return std::make_unique<EffectBrush>(std::move(copy));
}

void ScreenEffect::Tick(float time) {
    clock.Tick(time, speed.Result(), 1.0f, GeneratorClock::Backwards::AsIs);
}

void ScreenEffect::Instantiate(ResourceResolver& resources) {
    const platform::gfx::TexturePtr mask = resources.Mask(maskId);
    effectObject = resources.EffectFor(effectLink.Key());
    SetMaskTexture(mask);
}

void ScreenEffect::SetMaskTexture(platform::gfx::TexturePtr texture) { maskTexture = std::move(texture); }

const char* ScreenEffect::TechniqueName() const { return useBackground.Value() == 0 ? "Main" : "MainFX"; }

void ScreenEffect::Apply(FrameContext& context, LayerDrawing& layer) {
    if (!effectObject) return;
    platform::effect::Effect& effect = *effectObject;
    SetConstants(effect, layer);
    effect.SetTexture("Mask", maskTexture);
    effect.SetTexture("Background", layer.SceneTextureSlot());
    effect.SetTechnique(TechniqueName());
    layer.DrawEffectQuad(context, layer.GetPictureQuad(), effect);
}

void ScreenEffect::WalkEffectLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkNotified(walk, "speed", speed);
    walk.Int("useBackground", useBackground.StoredValue());
    walk.GuidText("maskId", maskIdText, maskId);
    walk.String("auxText", auxText);
    walk.Char("auxFlag", auxFlag);
    WalkLink(walk, "effect", effectLink);
    WalkGeneratorLevel(walk);
}
