#pragma once
// The picture layer: puts a slide's background picture on the target, fitted with black bars or
// stretched over it, publishes where the picture lies (SceneCamera, PicturePlacement), draws the
// slide's renderables through its drawing services, and captures the scene for renderables that
// read it. The base of every layer variant: its virtual operations keep this order and meaning.
//
// Document record: "DS_2D_Light", version 2, and from version 2 on the picture link (name and
// stamp). A version-1 layer shows picture 5 of "common_res.dll".

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "params/resource_link.h"
#include "render/layer_drawing.h"
#include "render/picture_fit.h"
#include "render/render_target_pair.h"
#include "params/controller.h"

class Renderable;

// A textured screen quad in back-buffer pixels.
class OverlayQuad : public SimpleMesh<ScreenTexVertex> {
public:
    platform::gfx::TexturePtr texture;
};

// A screen quad of vertex colours in back-buffer pixels.
class ColourQuad : public SimpleMesh<ScreenColourVertex> {
public:
    // Every vertex is fully transparent: blending it would change no pixel, so it is not drawn.
    bool invisible = false;
};

class PictureLayer : public LayerDrawing {
public:
    static constexpr std::int32_t kCurrentVersion = 2;
    static constexpr std::int32_t kDefaultPicture = 5;  // of the shared library
    // Texture ids of the selection markers: top-left, top-right, bottom-right, bottom-left corner
    // handles, and the plain corner marker.
    static constexpr std::array<std::int32_t, 5> kMarkerIds = {54, 55, 56, 57, 61};
    static constexpr std::int32_t kFixedViewPicture = 73;

    PictureLayer();
    ~PictureLayer() override;

    WideString ClassName() const override { return u"DS_2D_Light"; }
    void WalkFields(FieldWalk& walk) override;

    // --- Drawing services for renderables
    void DrawSelectionMarkers(SimpleMesh<OutlineVertex>& quad, bool handles, bool steady) override;
    void DrawEffectQuad(SimpleMesh<PictureVertex>& quad, platform::effect::Effect& effect) override;
    void DrawMeshInstances(InstancedMesh& mesh) override;
    void DrawSpriteArray(SpriteMesh& sprites) override;
    void DrawTwoSidedInstances(InstancedMesh& mesh) override;
    platform::gfx::TexturePtr& SceneTextureSlot() override { return sceneTexture; }
    PictureQuad& GetPictureQuad() override { return pictureQuad; }
    std::uint32_t PictureWidth() const override { return pictureQuad.picture.width; }
    std::uint32_t PictureHeight() const override { return pictureQuad.picture.height; }

    // --- Device life and frame
    // Picture geometry and texture, bar buffers, marker textures.
    virtual void OnCreateDevice();
    // Fixed states, the resource manager's device objects, capture targets.
    virtual void OnResetDevice();
    // Releases the capture targets and the resource manager's device objects.
    virtual void OnLostDevice();
    virtual void DrawBars();
    virtual void DrawPicture();
    virtual void Update(float time);
    // Fits the picture to a width x height target, rebuilds the bars, sets the camera and
    // publishes the placement.
    virtual void Resize(std::int32_t width, std::int32_t height);
    virtual void SetStretch(bool on);
    // An alpha-blended screen quad of vertex colours; alpha blending stays on.
    virtual void DrawColourQuad(ColourQuad& quad);
    // An alpha-blended textured screen quad; alpha blending stays on.
    virtual void DrawOverlayQuad(OverlayQuad& quad);
    // Draws into the capture targets from now on, with the picture stretched over them.
    virtual void BeginSceneCapture();
    // Back to the device's target; returns the captured texture. `clear` clears the target.
    virtual platform::gfx::TexturePtr& EndSceneCapture(bool clear);
    // Variants that post-process the scene capture it whatever their renderables need.
    virtual bool NeedsSceneCapture() const { return false; }
    // A preview of the whole `size`, with a translucent frame picture in its middle.
    virtual void BeginFixedSizeView(TargetSize size);
    virtual void EndFixedSizeView();
    // Loads the picture of `imageLink` again and refits it; called when the link changes.
    virtual void ReloadPicture();

    // Draws the renderables from the last to the first, handing a captured scene to each that
    // reads it; `captureCount` is how many hand-overs the running capture still owes.
    void DrawRenderables(const std::vector<std::shared_ptr<Renderable>>& renderables, std::int32_t captureCount);

    bool Stretch() const { return stretch; }
    std::int32_t TargetWidth() const { return targetWidth; }
    std::int32_t TargetHeight() const { return targetHeight; }
    const std::array<ColourQuad, 4>& Bars() const { return bars; }
    bool Capturing() const { return captureTargets.Capturing(); }

    PictureLink imageLink{kDefaultPicture, u"common_res.dll"};

protected:
    // The current rectangle on the back buffer: stretched or fitted, as `stretch` says.
    PictureRectangle ShownRectangle() const;
    TargetSize Target() const { return {targetWidth, targetHeight}; }

    PictureQuad pictureQuad;
    std::array<ColourQuad, 4> bars;  // left, right, top, bottom
    std::array<platform::gfx::TexturePtr, 5> markerTextures;  // by kMarkerIds
    platform::gfx::TexturePtr sceneTexture;
    bool stretch = false;
    RenderTargetPair captureTargets;
    std::unique_ptr<OverlayQuad> fixedViewQuad;
    ControllerOwner controls;
    std::int32_t targetWidth = 0;   // pixels, as last given to Resize
    std::int32_t targetHeight = 0;  // pixels

private:
    void LoadPicture();
    void WritePictureVertices();
    std::optional<platform::gfx::ScissorRect> PassScissor(platform::gfx::GfxDevice& device,
                                                          platform::effect::Effect& effect, std::uint32_t pass,
                                                          const platform::math::Matrix4& world);
    void CreateBars();
    void WriteBars(const PictureRectangle& onBackBuffer);
    void PublishPlacement(TargetSize backBuffer);
    void DrawMarkerPoints(SimpleMesh<OutlineVertex>& quad, bool handles, std::uint32_t alpha);
};

// Reads one layer record through the layer registry.
std::unique_ptr<PictureLayer> ReadLayerItem(FieldWalk& walk);

// The back buffer's size, from the current device; `fallback` without one.
TargetSize BackBufferSize(TargetSize fallback);
