#pragma once
// Water rings: a picture layer that shows the picture as the bed of a pool seen from above. Drops
// fall at random places at a steady rate, rings of waves spread from them over a height field
// simulated on the CPU (ring_surface.h), and every vertex of a fine grid looks at the picture
// through the refracting surface, with a specular glint from a fixed light. In mode 1 the water
// is laid over the whole captured scene (picture and renderables); in any other mode it is drawn
// in place of the plain picture.
//
// Drawing of the water: an orthographic camera looking down at the grid; lighting with one
// directional light and specular added; stage 0 the texture alone (colour and alpha), so the
// vertex colours do not show; mirrored addressing; no blending; one indexed triangle strip from a
// dynamic vertex buffer rewritten every frame. The index and vertex buffers live in the device's
// default pool: they go with device loss and come back on reset.
//
// The water is calm, with one drop, when the device is made and whenever the slide goes on show
// (at the start and each time it comes back). A device reset while the slide is on show (a
// resized window) keeps the rings and adds the drop of a reset.
//
// Document record: "DS_WaterRingLight", version 2; from version 2 on coupling, rowDensity,
// columnDensity, dropStrength, persistence, refractionDepth, then dropRate, glint and glintPower
// (these three set as values that tell their observers); always the mode; then the picture-layer
// level.

#include "layers/picture_layer.h"
#include "layers/water/ring_surface.h"
#include "layers/water/water_vertices.h"
#include "params/scaled_param.h"

class WaterRingLayer final : public StoredClass<WaterRingLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"DS_WaterRingLight";
    static constexpr char kDescription[] = "The picture as the bed of a pool, with rings spreading from falling drops.";
    static constexpr std::int32_t kCurrentVersion = 2;
    static constexpr std::int32_t kOverScene = 1;  // the mode that lays the water over the scene

    WaterRingLayer();
    ~WaterRingLayer() override;

    void WalkFields(FieldWalk& walk) override;

    // The picture, the surface's settings, the grid with its buffers, calm water and one drop.
    void OnCreateDevice(FrameContext& context) override;
    // The reset that follows calms the water.
    void OnShow(FrameContext& context) override;
    // The grid's buffers again and one drop, on calm water after OnShow; the water's projection
    // for the current size.
    void OnResetDevice(FrameContext& context) override;
    // Releases the grid's buffers with the base's default-pool objects.
    void OnLostDevice(FrameContext& context) override;
    // Mode 1: the water over the captured scene; otherwise the base's bars.
    void DrawBars(FrameContext& context) override;
    // Mode 1: the plain picture (into the capture); otherwise the water over the picture.
    void DrawPicture(FrameContext& context) override;
    // A drop when one is due, a step of the surface, and the vertices rewritten.
    void Update(FrameContext& context) override;
    // Fits the base and sets the water's projection for a width x height target.
    void Resize(FrameContext& context, std::int32_t width, std::int32_t height) override;
    // The water fills the target (on) or keeps the picture's aspect (off), as the base does.
    void SetStretch(FrameContext& context, bool on) override;
    // Except in mode 1, the water fills the capture while it runs, so that what is captured
    // covers the capture texture as the picture does.
    void BeginSceneCapture(FrameContext& context) override;
    platform::gfx::TexturePtr& EndSceneCapture(FrameContext& context, bool clear) override;
    // Mode 1, once the water can be drawn.
    bool NeedsSceneCapture() const override;

    const rings::Surface& Surface() const { return surface_; }
    const IndexedMesh<RingVertex>& Mesh() const { return mesh_; }
    // Half the width and half the height of the water's view, in world units.
    float ViewHalfWidth() const { return viewHalfWidth_; }
    float ViewHalfHeight() const { return viewHalfHeight_; }
    bool FillsTarget() const { return fillTarget_; }

    Param<std::int32_t> mode{0};
    Param<std::uint32_t> coupling{0};         // height gain 1 + 0.02 x value
    Param<std::uint32_t> rowDensity{0};       // rows x (1 + value / 100)
    Param<std::uint32_t> columnDensity{0};    // columns x (1 + value / 100)
    Param<std::uint32_t> dropStrength{50};    // impulse 0.1 + value x 0.007
    Param<std::uint32_t> persistence{50};     // damping 0.9 (0) .. 0.99 (50) .. 0.999 (100)
    Param<std::uint32_t> refractionDepth{20}; // refraction value / 100
    ScaledParam<float> dropRate;              // drops per second; the value is drops per minute
    ScaledParam<float> glint;                 // the material's specular colour
    ScaledParam<float> glintPower;            // the specular power

private:
    float PictureAspect() const;
    // The surface shaped for the picture and the densities, calm or keeping its rings, its
    // buffers made anew.
    void BuildGrid(platform::gfx::GfxDevice& device, bool calm);
    void ReleaseGrid();
    void WriteVertices();
    // Fill on: the water and the base both fill the target; both resized.
    void ApplyFill(FrameContext& context, bool fill);
    void DrawWater(platform::gfx::GfxDevice& device, const platform::gfx::TexturePtr& texture);

    rings::Surface surface_;
    IndexedMesh<RingVertex> mesh_;
    platform::math::Matrix4 waterView_;
    platform::math::Matrix4 waterProjection_;
    float viewHalfWidth_ = 0.0f;
    float viewHalfHeight_ = 0.0f;
    float lastDrop_ = 0.0f;  // frame time of the last drop, seconds
    bool fillTarget_ = false;
    bool fillBeforeCapture_ = false;
    bool calmAtReset_ = false;  // the slide went on show: the next reset starts from calm water
    std::int32_t ownWidth_ = 0;  // pixels, as last given to this layer's Resize
    std::int32_t ownHeight_ = 0;
};
