#include "effects/ds_fx_constructor.h"

#include "document/doc_res_manager.h"
#include "effects/ds_brush_obj.h"
#include "generators/generator_fields.h"
#include "layers/ds_abrender.h"
#include "platform/effect/effect.h"

DS_FX_Constructor::DS_FX_Constructor(std::int32_t currentVersion, std::int32_t resourceNumber)
    : DS_ABObj_Constructor(currentVersion),
      effectLink(resourceNumber, kLibrary),
      maskId(NewGuid()),
      maskIdText(FormatGuid(maskId)) {}

DS_FX_Constructor::~DS_FX_Constructor() = default;

std::unique_ptr<DS_ABObj> DS_FX_Constructor::CreateObject() {
    auto copy = Clone();
    copy->Instantiate();
    return std::make_unique<DS_BrushObj>(std::move(copy));
}

void DS_FX_Constructor::Tick(float time) {
    float step = time - lastTime;
    if (step > kLongestStep) step = kLongestStep;
    dt = step * speed.Result();
    clock += dt;
    lastTime = time;
}

void DS_FX_Constructor::Instantiate() {
    const auto manager = CurrentResourceManager();
    if (!manager) return;
    const platform::gfx::TexturePtr mask = manager->GetGuidTexture(maskId);
    effectObject = manager->GetEffect(effectLink);
    SetMaskTexture(mask);
}

void DS_FX_Constructor::SetMaskTexture(platform::gfx::TexturePtr texture) { maskTexture = std::move(texture); }

const char* DS_FX_Constructor::TechniqueName() const { return useBackground.Value() == 0 ? "Main" : "MainFX"; }

void DS_FX_Constructor::Apply(DS_ABRender& layer) {
    if (!effectObject) return;
    platform::effect::Effect& effect = *effectObject;
    SetConstants(effect, layer);
    effect.SetTexture("Mask", maskTexture);
    effect.SetTexture("Background", layer.SceneTextureSlot());
    effect.SetTechnique(TechniqueName());
    layer.DrawEffectQuad(layer.GetPictureQuad(), effect);
}

void DS_FX_Constructor::WalkEffectLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, u"DS_FX_Constructor", levelVersion_);
    WalkNotified(walk, "speed", speed);
    walk.Int("useBackground", useBackground.StoredValue());
    walk.GuidText("maskId", maskIdText, maskId);
    walk.String("auxText", auxText);
    walk.Char("auxFlag", auxFlag);
    WalkLink(walk, "effect", effectLink);
    WalkConstructorLevel(walk);
}
