#pragma once
// The picture layer: puts a slide's background picture on the target, fitted with black bars,
// stretched over it or filling it (cropped), publishes where the picture lies (the context's
// placement and camera), draws the slide's renderables through the drawing services, and captures
// the scene for renderables that read it. The base of every layer variant: its virtual operations keep this order and
// meaning, and a variant overrides those its drawing changes.
//
// Document record: "DS_2D_Light", version 2, and from version 2 on the picture link (name and
// stamp). A version-1 layer shows picture 5 of "common_res.dll". A variant's record holds its own
// fields first and ends with this level.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "document/record_level.h"
#include "document/stored_class.h"
#include "params/controller.h"
#include "params/resource_link.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"
#include "render/picture_fit.h"
#include "render/render_target_pair.h"
#include "render/screen_quads.h"
#include "render/selection_markers.h"

class Renderable;

class PictureLayer : public StoredClass<PictureLayer, StoredItem, PictureLayer>, public LayerDrawing {
public:
    static constexpr char16_t kStoredName[] = u"DS_2D_Light";
    static constexpr char kDescription[] = "The slide's picture, fitted, stretched or filling the screen.";
    static constexpr std::int32_t kCurrentVersion = 2;
    static constexpr std::int32_t kDefaultPicture = 5;  // of the shared library
    static constexpr std::int32_t kFixedViewPicture = 73;

    PictureLayer();
    ~PictureLayer() override;

    void WalkFields(FieldWalk& walk) override;

    // --- Drawing services for renderables (drawing_services.h)
    void DrawSelectionMarkers(FrameContext& context, SimpleMesh<OutlineVertex>& quad, bool handles,
                              bool steady) override;
    void DrawEffectQuad(FrameContext& context, SimpleMesh<PictureVertex>& quad,
                        platform::effect::Effect& effect) override;
    void DrawMeshInstances(FrameContext& context, InstancedMesh& mesh) override;
    void DrawSpriteArray(FrameContext& context, SpriteMesh& sprites) override;
    void DrawTwoSidedInstances(FrameContext& context, InstancedMesh& mesh) override;
    platform::gfx::TexturePtr& SceneTextureSlot() override { return sceneTexture; }
    PictureQuad& GetPictureQuad() override { return pictureQuad; }
    std::uint32_t PictureWidth() const override { return pictureQuad.picture.width; }
    std::uint32_t PictureHeight() const override { return pictureQuad.picture.height; }

    // --- Device life and frame
    // Picture geometry and texture, bar buffers, marker textures. The layer keeps `context` for
    // reloading its picture when its link changes.
    virtual void OnCreateDevice(FrameContext& context);
    // The slide goes on show (at the start and whenever it comes back); a Resize and
    // OnResetDevice follow. Nothing in the base.
    virtual void OnShow(FrameContext& /*context*/) {}
    // Fixed states, the resources' device objects, capture targets.
    virtual void OnResetDevice(FrameContext& context);
    // Releases the capture targets and the resources' device objects.
    virtual void OnLostDevice(FrameContext& context);
    virtual void DrawBars(FrameContext& context);
    virtual void DrawPicture(FrameContext& context);
    virtual void Update(FrameContext& context);
    // Fits the picture to a width x height target, rebuilds the bars, sets the camera and
    // publishes the placement.
    virtual void Resize(FrameContext& context, std::int32_t width, std::int32_t height);
    virtual void SetStretch(FrameContext& context, bool on);
    // Stretch, fit or fill: records fill, then SetStretch(Stretch), so each variant applies the
    // mode through its own SetStretch and reads fill from Scaling(). Fill is a player setting,
    // never a document field.
    void SetScaling(FrameContext& context, PictureScaling scaling);
    // A blended screen quad of vertex colours (the fade).
    virtual void DrawColourQuad(FrameContext& context, ColourQuad& quad);
    // A blended textured screen quad.
    virtual void DrawOverlayQuad(FrameContext& context, OverlayQuad& quad);
    // Draws into the capture targets from now on, with the picture stretched over them.
    virtual void BeginSceneCapture(FrameContext& context);
    // Back to the device's target; returns the captured texture. `clear` clears the target.
    virtual platform::gfx::TexturePtr& EndSceneCapture(FrameContext& context, bool clear);
    // Variants that post-process the scene capture it whatever their renderables need.
    virtual bool NeedsSceneCapture() const { return false; }
    // A preview of the whole `size`, with a translucent frame picture in its middle, for authoring
    // tools (fixed_size_view.cpp).
    virtual void BeginFixedSizeView(FrameContext& context, TargetSize size);
    virtual void EndFixedSizeView();
    // Loads the picture of `imageLink` again and refits it; called when the link changes.
    virtual void ReloadPicture();

    // Draws the renderables from the last to the first, handing a captured scene to each that
    // reads it; `captureCount` is how many hand-overs the running capture still owes.
    void DrawRenderables(FrameContext& context, const std::vector<std::shared_ptr<Renderable>>& renderables,
                         std::int32_t captureCount);

    bool Stretch() const { return stretch; }
    // Stretch while `stretch` is set; otherwise fill when SetScaling asked for it, else fit.
    PictureScaling Scaling() const;
    std::int32_t TargetWidth() const { return targetWidth; }
    std::int32_t TargetHeight() const { return targetHeight; }
    const std::array<ColourQuad, 4>& Bars() const { return bars; }
    bool Capturing() const { return captureTargets.Capturing(); }

    PictureLink imageLink{kDefaultPicture, u"common_res.dll"};

protected:
    // The picture layer's level at the end of a variant's record: "DS_2D_Light", its own version
    // and, from version 2 on, the picture link. Its place decides the level, so its name is kept
    // as read, whatever the spelling, and written back so.
    void WalkPictureLayerLevel(FieldWalk& walk);
    // The current rectangle on the target: stretched, fitted or filled, as Scaling() says.
    PictureRectangle ShownRectangle() const;
    TargetSize Target() const { return {targetWidth, targetHeight}; }
    // The camera for the picture `onTarget` (already scaled to the back buffer).
    void SetCamera(FrameContext& context, const PictureRectangle& onBackBuffer, bool stretched);
    // Gives each quad a vertex buffer of opaque black over the whole back buffer.
    static void CreateBlackBars(FrameContext& context, std::array<ColourQuad, 4>& quads);
    // Moves each quad onto its box; colours stay.
    static void WriteBarBoxes(std::array<ColourQuad, 4>& quads, const std::array<BarBox, 4>& boxes);

    PictureQuad pictureQuad;
    std::array<ColourQuad, 4> bars;  // left, right, top, bottom
    drawing::MarkerTextures markerTextures;
    platform::gfx::TexturePtr sceneTexture;
    bool stretch = false;
    bool fill = false;  // fill the target instead of fitting into it while `stretch` is off
    RenderTargetPair captureTargets;
    std::unique_ptr<OverlayQuad> fixedViewQuad;
    ControllerOwner controls;
    std::int32_t targetWidth = 0;   // pixels, as last given to Resize
    std::int32_t targetHeight = 0;  // pixels
    FrameContext* context_ = nullptr;  // the one the layer was created in

private:
    void WalkPictureLink(FieldWalk& walk, std::int32_t version);
    void LoadPicture(FrameContext& context);
    void WritePictureVertices();
    void PublishPlacement(FrameContext& context, TargetSize backBuffer);

    LevelHead pictureLevel_{kStoredName, kCurrentVersion};  // the level in a variant's record, as read
};

// Reads one layer record through the layer registry.
std::unique_ptr<PictureLayer> ReadLayerItem(FieldWalk& walk);
