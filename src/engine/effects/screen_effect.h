#pragma once
// The screen-effect family: generators whose renderable runs an effect program over the layer's
// picture quad instead of drawing sprites. Every effect combines a mask painted by the author
// (where the effect applies and how strongly; its alpha) with the layer's picture or, when the
// effect asks for it, the scene drawn so far. The effect keeps its own clock; each kind sets its
// own shader constants each frame and then runs the common tail:
//   "Mask"       <- the mask texture
//   "Background" <- the layer's scene texture (the picture, or the captured scene)
//   technique    "Main" when useBackground is 0, "MainFX" otherwise (the whole picture area is
//                redrawn from "Background")
//   draw         the picture quad through every pass
//
// Document record, after each kind's own level: "DS_FX_Constructor", version 1, speed, the
// background flag, the mask GUID (registry form), a text and a flag carried for the authoring
// tool, the effect link, then the generator level.

#include <memory>

#include "params/resource_link.h"
#include "document/guid.h"
#include "generators/core/generator.h"
#include "generators/core/generator_clock.h"
#include "params/scaled_param.h"
#include "platform/gfx/resources.h"

class LayerDrawing;
class ResourceResolver;
namespace platform::effect {
class Effect;
}

class ScreenEffect : public Generator {
public:
    static constexpr char16_t kStoredName[] = u"DS_FX_Constructor";
    static constexpr std::int32_t kLevelVersion = 1;
    static constexpr const char16_t* kLibrary = u"common_res.dll";

    ~ScreenEffect() override;

    ScaledParam<float> speed;  // scale 1: the clock runs at `speed` times frame time
    GeneratorClock clock;
    Param<std::int32_t> useBackground{0};  // not 0: the effect reads the scene drawn before it
    EffectLink effectLink;
    Guid maskId;              // the key of the mask among the document's GUID-keyed files
    WideString maskIdText;     // maskId as the document spells it
    WideString auxText;        // carried; playback does not read it
    char auxFlag = 1;         // carried; playback does not read it

    // A brush (EffectBrush) owning a copy of this effect, with its mask and effect program. The copy
    // shares the mask and the effect program.
    std::unique_ptr<Renderable> CreateObject(FrameContext& context) override;

    // Advances the clock to frame time `time` (seconds): a step longer than the clock's longest
    // counts as the longest, a step back in time is taken as it is.
    void Tick(float time);
    // Takes the mask from the document's GUID-keyed files and the effect program of the link;
    // either stays empty when `resources` has none.
    void Instantiate(ResourceResolver& resources);

    const platform::gfx::TexturePtr& MaskTexture() const { return maskTexture; }
    // Holds `texture` as the mask from now on (one reference, whatever was held before).
    void SetMaskTexture(platform::gfx::TexturePtr texture);
    const std::shared_ptr<platform::effect::Effect>& EffectObject() const { return effectObject; }
    // The technique the common tail chooses.
    const char* TechniqueName() const;

    // Sets the kind's constants, then the common tail. An effect without a program draws nothing.
    void Apply(FrameContext& context, LayerDrawing& layer);

protected:
    // A fresh effect: a new mask GUID and the link to `resourceNumber` of the shared library.
    ScreenEffect(std::int32_t currentVersion, std::int32_t resourceNumber);
    ScreenEffect(const ScreenEffect& other) = default;

    // The kind's own shader constants, set by name before the common tail.
    virtual void SetConstants(platform::effect::Effect& effect, LayerDrawing& layer) = 0;

    // This level's section: head, its fields, then the generator level.
    void WalkEffectLevel(FieldWalk& walk);

private:
    platform::gfx::TexturePtr maskTexture;
    std::shared_ptr<platform::effect::Effect> effectObject;
    LevelHead level_{kStoredName, kLevelVersion};
};
