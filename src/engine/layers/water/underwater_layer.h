#pragma once
// Underwater: a picture layer that makes the whole finished scene (picture and every renderable)
// wobble as if seen through moving water. Every frame the scene is captured; the layer's bar pass
// then draws the capture on one quad through bump-environment mapping, with a generated ripple
// map whose coordinates drift with the layer's clock. The letterbox bars are never drawn.
//
// Drawing of the wobble pass: the wobble camera (perspective); stage 0 the ripple map, stage 1
// the captured scene, both wrapping; bump matrix 0.01 on the diagonal, so the scene moves by at
// most half a percent of its size; no blending.
//
// The captured scene always fills the capture (the base layer stays stretched); the layer's own
// stretch flag decides whether the quad covers the whole target or the picture's fitted (or, when
// the player fills, filled) place.
//
// Document record: "FakeUndervater", version 1 (any version reads alike), the speed (set as a
// value that tells its observers), then the picture-layer level.

#include <array>

#include "layers/picture_layer.h"
#include "layers/water/water_clock.h"
#include "layers/water/water_vertices.h"

class UnderwaterLayer final : public StoredClass<UnderwaterLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"FakeUndervater";
    static constexpr char kDescription[] = "The whole scene wobbling as if seen through moving water.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr float kBumpScale = 0.01f;  // of the scene texture per unit of the map

    UnderwaterLayer();
    ~UnderwaterLayer() override;

    void WalkFields(FieldWalk& walk) override;

    // The picture, the base stretched over the target, the ripple map and the quad.
    void OnCreateDevice(FrameContext& context) override;
    // The wobble pass: ends the capture and draws the scene wobbling.
    void DrawBars(FrameContext& context) override;
    // Advances the clock and lets the ripple map drift.
    void Update(FrameContext& context) override;
    // Fits the base and places the quad over the target or over the picture's fitted or filled
    // rectangle.
    void Resize(FrameContext& context, std::int32_t width, std::int32_t height) override;
    // Sets the layer's own stretch flag; the base stays stretched.
    void SetStretch(FrameContext& context, bool on) override;
    // Every frame is captured once the wobble can be drawn.
    bool NeedsSceneCapture() const override { return wobbleQuad_.vertexBuffer != nullptr; }

    bool FitToPicture() const { return fitToPicture_; }
    // The quad's vertices as its buffer holds them.
    const std::array<WobbleVertex, 4>& WobbleVertices() const { return wobble_; }
    const SimpleMesh<WobbleVertex>& WobbleQuad() const { return wobbleQuad_; }
    const platform::gfx::TexturePtr& RippleMap() const { return rippleMap_; }

    WaterClock clock;  // `speed` is clock.speed

private:
    // How the quad covers the target: stretched with the layer's own flag, else fitted or filled.
    PictureScaling QuadScaling() const;
    void WriteRippleCoordinates();
    void UploadWobble();

    platform::gfx::TexturePtr rippleMap_;
    SimpleMesh<WobbleVertex> wobbleQuad_;
    std::array<WobbleVertex, 4> wobble_{};  // what the quad's buffer holds
    bool fitToPicture_ = false;
};
