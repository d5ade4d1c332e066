#include "effects/screen_effect.h"

#include "document/resource_record.h"
#include "effects/effect_brush.h"
#include "generators/core/generator_fields.h"
#include "render/layer_drawing.h"
#include "platform/effect/effect.h"

ScreenEffect::ScreenEffect(std::int32_t currentVersion, std::int32_t resourceNumber)
    : Generator(currentVersion),
      effectLink(resourceNumber, kLibrary),
      maskId(NewGuid()),
      maskIdText(FormatGuid(maskId)) {}

ScreenEffect::~ScreenEffect() = default;

std::unique_ptr<Renderable> ScreenEffect::CreateObject() {
    auto copy = Clone();
    copy->Instantiate();
    return std::make_unique<EffectBrush>(std::move(copy));
}

void ScreenEffect::Tick(float time) {
    float step = time - lastTime;
    if (step > kLongestStep) step = kLongestStep;
    dt = step * speed.Result();
    clock += dt;
    lastTime = time;
}

void ScreenEffect::Instantiate() {
    const auto manager = CurrentResourceManager();
    if (!manager) return;
    const platform::gfx::TexturePtr mask = manager->GetGuidTexture(maskId);
    effectObject = manager->GetEffect(effectLink);
    SetMaskTexture(mask);
}

void ScreenEffect::SetMaskTexture(platform::gfx::TexturePtr texture) { maskTexture = std::move(texture); }

const char* ScreenEffect::TechniqueName() const { return useBackground.Value() == 0 ? "Main" : "MainFX"; }

void ScreenEffect::Apply(LayerDrawing& layer) {
    if (!effectObject) return;
    platform::effect::Effect& effect = *effectObject;
    SetConstants(effect, layer);
    effect.SetTexture("Mask", maskTexture);
    effect.SetTexture("Background", layer.SceneTextureSlot());
    effect.SetTechnique(TechniqueName());
    layer.DrawEffectQuad(layer.GetPictureQuad(), effect);
}

void ScreenEffect::WalkEffectLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, u"DS_FX_Constructor", levelVersion_);
    WalkNotified(walk, "speed", speed);
    walk.Int("useBackground", useBackground.StoredValue());
    walk.GuidText("maskId", maskIdText, maskId);
    walk.String("auxText", auxText);
    walk.Char("auxFlag", auxFlag);
    WalkLink(walk, "effect", effectLink);
    WalkConstructorLevel(walk);
}
