#pragma once
// The glass-ball layer: the whole scene (picture and renderables), captured every frame, seen
// inside a crystal ball that stands in front of a background. The ball is a square in 3D space
// (glass_ball_camera.h) onto which the captured scene is laid through a refraction bump map; a
// circular mask draws the background back over its corners; a highlight, a reflection and a stand
// (pictures 58, 59, 60 of the shared library) may be drawn over it. The background is a vertical
// gradient of two colours, or a picture fitted with black bars. The scene in the ball sways
// sideways or rolls round (ball_motion.h), on one motion shared by every glass-ball layer.
//
// Document record: "DS_GlassBallLight", version 1, the highlight, reflection, stand and background
// links, ballSpeed, ballPosition, ballSize, ballZoom, showHighlight, showReflection, showStand,
// backgroundMode, ballMotion, gradientTop, gradientBottom, then the picture layer's level.
// `ballPlain` is not stored.

#include <array>
#include <cstdint>
#include <memory>

#include "document/primitives.h"
#include "layers/glass_ball/ball_motion.h"
#include "layers/glass_ball/ball_overlay.h"
#include "layers/glass_ball/glass_ball_camera.h"
#include "layers/picture_layer.h"
#include "params/scaled_param.h"

// The 3D quads' vertices: position and two texture coordinate sets (28 bytes).
struct BallVertex {
    static constexpr platform::gfx::Fvf kFvf = platform::gfx::Fvf::Xyz | platform::gfx::Fvf::Tex2;
    float x, y, z;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(BallVertex) == 28);

class GlassBallLayer final : public StoredClass<GlassBallLayer, PictureLayer, PictureLayer> {
public:
    static constexpr char16_t kStoredName[] = u"DS_GlassBallLight";
    static constexpr char kDescription[] = "The scene seen inside a crystal ball standing in front of a background.";
    static constexpr std::int32_t kCurrentVersion = 1;
    static constexpr std::int32_t kHighlightPicture = 58;  // of the shared library
    static constexpr std::int32_t kReflectionPicture = 59;
    static constexpr std::int32_t kStandPicture = 60;

    GlassBallLayer();
    ~GlassBallLayer() override;

    void WalkFields(FieldWalk& walk) override;

    // The picture's, the overlay pictures, the generated textures, the screen quads, the ball and
    // stand quads and the background; without either 3D quad the ball is not drawn.
    void OnCreateDevice(FrameContext& context) override;
    void OnLostDevice(FrameContext& context) override;
    // The whole composition: the captured scene in the ball over its background.
    void DrawBars(FrameContext& context) override;
    void Update(FrameContext& context) override;
    // The picture fills the capture while the ball is on; the background, its bars and the camera
    // terms follow the target.
    void Resize(FrameContext& context, std::int32_t width, std::int32_t height) override;
    // Stretches the background picture over the target (the picture always fills the capture).
    void SetStretch(FrameContext& context, bool on) override;
    bool NeedsSceneCapture() const override { return ballPlain.Value() == 0; }
    void BeginFixedSizeView(FrameContext& context, TargetSize size) override;
    void EndFixedSizeView() override;

    const BallGeometry& Geometry() const { return geometry_; }
    float BallSway() const { return ballSway_; }
    const BallMotion& Motion() const { return *motion_; }
    // The camera of the ball pass (`ballPass`) or of the overlays, as the next draw would use it.
    BallCamera Camera(bool ballPass) const;

    PictureLink highlightLink{kHighlightPicture, u"common_res.dll"};
    PictureLink reflectionLink{kReflectionPicture, u"common_res.dll"};
    PictureLink standLink{kStandPicture, u"common_res.dll"};
    PictureLink backgroundLink{kDefaultPicture, u"common_res.dll"};
    ScaledParam<float> ballSpeed;             // value x 0.02 + 1
    Param<StoredPoint> ballPosition{};        // in units of the ball camera; y downwards
    Param<std::uint32_t> ballSize{100};       // percent
    Param<std::uint32_t> ballZoom{0};         // magnification and sway of the scene inside
    Param<std::int32_t> ballPlain{0};         // not 0: a plain picture layer
    Param<std::int32_t> showHighlight{1};
    Param<std::int32_t> showReflection{1};
    Param<std::int32_t> showStand{0};
    Param<std::int32_t> backgroundMode{0};    // 1: the background picture with bars; else the gradient
    Param<std::int32_t> ballMotion{static_cast<std::int32_t>(BallMotionMode::Sway)};
    ColourParam gradientTop{0};
    ColourParam gradientBottom{0};

private:
    // Mode 1 lays the background out as a picture with bars and places the ball on it, also when
    // its picture did not load: the gradient then shows in the picture's place.
    bool PictureBackground() const { return backgroundMode.Value() == 1; }
    // The player asked to fill: the background picture covers the target, cropped, without bars.
    bool BackgroundFilled() const { return fill && !backgroundStretch_ && PictureBackground(); }
    // The background picture's size in pixels; the target's when it did not load, so that the
    // gradient in its place covers the target.
    std::array<std::uint32_t, 2> BackgroundSize() const;
    void ChooseBackground(FrameContext& context);
    void CreateBallProgram(platform::gfx::GfxDevice& device);
    void LayOutBackground(FrameContext& context);
    void WriteScrollQuads(TargetSize backBuffer, float fraction);
    void RollCapturedScene(FrameContext& context);
    void DrawBackground(platform::gfx::GfxDevice& device);
    void DrawBall(platform::gfx::GfxDevice& device, const platform::gfx::TexturePtr& scene);
    void ComposeOverlay(platform::gfx::GfxDevice& device);
    void DrawBallInOnePass(platform::gfx::GfxDevice& device);
    void DrawOverlays(platform::gfx::GfxDevice& device);
    // A piece of the square, or the whole square when the piece could not be made.
    const SimpleMesh<BallVertex>& Piece(const SimpleMesh<BallVertex>& piece) const {
        return piece.vertexBuffer ? piece : ballQuad_;
    }
    void ApplyBallCamera(platform::gfx::GfxDevice& device, bool ballPass) const;

    std::shared_ptr<BallMotion> motion_;
    platform::gfx::TexturePtr refractionMap_;
    platform::gfx::TexturePtr ballMask_;
    platform::gfx::TexturePtr gradient_;
    TextureInfo backgroundPicture_;       // null texture in gradient mode or when it did not load
    platform::gfx::TexturePtr highlight_;
    platform::gfx::TexturePtr reflection_;
    platform::gfx::TexturePtr stand_;
    SimpleMesh<BallVertex> ballQuad_;
    SimpleMesh<BallVertex> ballDisc_;   // the pieces of the square (ball_square_pieces.h)
    SimpleMesh<BallVertex> maskRing_;
    SimpleMesh<BallVertex> corners_;
    // The ball with its highlight and reflection in one pass; null when it could not be made:
    // the overlays are then drawn over the ball one by one.
    platform::gfx::ProgramPtr ballProgram_;
    BallOverlay overlay_;  // for the one-pass program
    SimpleMesh<BallVertex> standQuad_;
    std::array<ColourQuad, 4> backgroundBars_;  // left, right, top, bottom
    OverlayQuad backgroundQuad_;
    std::array<OverlayQuad, 2> scrollQuads_;
    BallGeometry geometry_;
    TargetSize backBuffer_;         // as at the last layout
    TargetSize targetBeforeView_;   // the target a fixed-size view goes back to
    float ballSway_ = 0.0f;  // -1..1
    bool backgroundStretch_ = false;
    bool composed_ = false;  // both 3D quads exist: the ball can be drawn
};
