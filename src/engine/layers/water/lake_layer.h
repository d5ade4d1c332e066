#pragma once
// The lake: a picture layer whose lower part becomes water. The strip of picture just above the
// horizon is mirrored into the water below it; the mirror image shimmers through a bump map whose
// displacement turns slowly with the layer's clock; a tint that thickens towards the viewer washes
// the water, and a tinted band fading upwards hides the seam at the horizon.
//
// Drawing (after the picture, in picture pixels with the picture's transforms):
//   water   bump-environment mapping: stage 0 the bump map (clamped), stage 1 a reduced square
//           copy of the picture (mirrored addressing); no blending
//   tint    the tint quad, then the band, vertex colours blended by source alpha
//
// Document record: "FakeLake2D", version 2; from version 2 on bumpTiling, speed, horizon,
// bumpBlend, tintOpacity, tintFade (these six set as values that tell their observers),
// bumpAmplitude, bandHeight, reflectionDetail, tint; always the bump map's GUID in registry form,
// a text and a flag carried for the authoring tool; then the picture-layer level. The bump map is
// the document's GUID-keyed file under that GUID, a V8U8 picture.

#include <optional>

#include "document/guid.h"
#include "layers/picture_layer.h"
#include "layers/water/bump_stages.h"
#include "layers/water/water_clock.h"
#include "layers/water/water_vertices.h"
#include "params/scaled_param.h"

class LakeLayer final : public StoredClass<LakeLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"FakeLake2D";
    static constexpr char kDescription[] = "The lower part of the picture becomes water that mirrors what stands above it.";
    static constexpr std::int32_t kCurrentVersion = 2;
    // The mirror texture is never larger than this on a side, whatever reflectionDetail asks.
    static constexpr std::uint32_t kLargestMirror = 4096;  // pixels

    LakeLayer();
    ~LakeLayer() override;

    void WalkFields(FieldWalk& walk) override;

    // The picture's geometry, then the water's buffers, the mirror and the bump map.
    void OnCreateDevice(FrameContext& context) override;
    void DrawPicture(FrameContext& context) override;
    // Advances the clock and turns the bump matrix.
    void Update(FrameContext& context) override;
    // The picture again, then the mirror and the water geometry for its size.
    void ReloadPicture() override;

    // The water's corners in picture pixels; none when the horizon leaves no water.
    const std::optional<PictureRectangle>& Water() const { return water_; }
    const platform::gfx::TexturePtr& MirrorTexture() const { return reflectionTexture_; }
    const platform::gfx::TexturePtr& BumpMap() const { return bumpMap_; }
    const BumpMatrix& CurrentBumpMatrix() const { return bumpMatrix_; }
    const SimpleMesh<OutlineVertex>& TintQuad() const { return waterTintQuad_; }
    const SimpleMesh<OutlineVertex>& BandQuad() const { return horizonBandQuad_; }
    const SimpleMesh<BumpedVertex>& Surface() const { return waterSurface_; }

    WaterClock clock;                        // `speed` is clock.speed
    ScaledParam<float> bumpTiling;           // extent of the bump map's coordinates over the water
    ScaledParam<float> horizon;              // fraction of the picture height that becomes water
    ScaledParam<float> bumpBlend;            // carried; playback does not read it
    ScaledParam<float> tintOpacity;          // of the tint at the bottom edge
    ScaledParam<float> tintFade;             // how much weaker the tint is at the horizon
    Param<std::uint32_t> bumpAmplitude{25};  // carried; playback does not read it
    Param<std::uint32_t> bandHeight{7};      // picture pixels
    Param<std::int32_t> reflectionDetail{1}; // the mirror is 128 << detail pixels square
    ColourParam tint{0x408000};              // 0x00BBGGRR
    Guid bumpMapId;                          // key of the bump map among the GUID-keyed files
    WideString bumpMapIdText;                // bumpMapId as the document spells it
    WideString auxText;                      // carried; playback does not read it
    char auxFlag = 1;                        // carried; playback does not read it

private:
    void CreateWaterBuffers(platform::gfx::GfxDevice& device);
    // The mirror texture and every vertex of the water, from the current picture.
    void BuildWater(FrameContext& context);
    void BuildMirror(platform::gfx::GfxDevice& device);
    void WriteSurface(const PictureRectangle& water);
    void WriteTint(const PictureRectangle& water);
    void WriteBand(const PictureRectangle& water, float fraction);
    void DrawWater(platform::gfx::GfxDevice& device, const SceneCamera& camera);
    void DrawTint(platform::gfx::GfxDevice& device);

    platform::gfx::TexturePtr reflectionTexture_;
    SimpleMesh<OutlineVertex> waterTintQuad_;
    SimpleMesh<OutlineVertex> horizonBandQuad_;
    bool bandVisible_ = false;  // the band has height
    SimpleMesh<BumpedVertex> waterSurface_;
    BumpMatrix bumpMatrix_;
    platform::gfx::TexturePtr bumpMap_;
    std::optional<PictureRectangle> water_;
};
