#pragma once
// The flame layer's heat shimmer: a quad over the whole picture drawn through the shared
// library's effect 63 (technique "BumpmapDistortLow2"), which redraws the captured scene with each
// pixel shifted by a scrolling bump map. The effect's parameters keep its own spelling:
//   "SceneTex"   the captured scene          "Bumpmap"     the bump map
//   "stenght"    strength x 0.05             "Offset"      (scroll, -scroll)
//   "bump_scale" (s, s x picture height / picture width), s the bump scale

#include <array>
#include <cstdint>
#include <memory>

#include "params/resource_link.h"
#include "params/scaled_param.h"
#include "render/frame_clock.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"
#include "render/mesh.h"

namespace platform::effect {
class Effect;
}

class HeatDistortion : public SimpleMesh<PictureVertex> {
public:
    static constexpr std::int32_t kBumpPicture = 62;  // of the shared library
    static constexpr std::int32_t kEffect = 63;

    // The float parameters the effect receives.
    struct Constants {
        float strength = 0.0f;                  // "stenght", texture units
        std::array<float, 2> offset{};          // "Offset"
        std::array<float, 2> bumpScale{};       // "bump_scale", tiles across and down the picture
    };

    HeatDistortion();
    ~HeatDistortion() override;

    // Makes the vertex buffer (covering an 800 x 600 picture until Layout) and obtains the bump
    // map and the effect; `effect` stays null when none can be made.
    void Create(FrameContext& context);
    // Covers a width x height picture (pixels).
    void Layout(std::uint32_t width, std::uint32_t height);
    // Scrolls to frame time `time` (seconds) and hands the effect its parameters; nothing without
    // an effect.
    void Advance(float time);
    Constants CurrentConstants() const;
    // Redraws `scene` (the captured scene) over the picture, shifted; nothing without an effect.
    void Draw(FrameContext& context, LayerDrawing& layer, const platform::gfx::TexturePtr& scene);

    PictureLink bumpLink{kBumpPicture, u"common_res.dll"};
    EffectLink effectLink{kEffect, u"common_res.dll"};
    platform::gfx::TexturePtr bumpTexture;  // null when the picture did not load
    std::shared_ptr<platform::effect::Effect> effect;
    ScaledParam<float> scrollSpeed;  // value x 0.001: picture widths per second
    ScaledParam<float> strength;     // value x 0.002
    ScaledParam<float> bumpScale;    // 1 - value x 0.009
    FrameClock clock;
    float offset = 0.0f;  // the bump map's scroll so far
    float aspect = 1.0f;  // picture height / width

private:
    void WriteCorners(float width, float height);
};
