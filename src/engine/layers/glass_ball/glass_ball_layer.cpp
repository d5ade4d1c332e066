#include "layers/glass_ball/glass_ball_layer.h"

#include <algorithm>
#include <cmath>

#include "layers/glass_ball/ball_square_pieces.h"
#include "layers/glass_ball/glass_ball_program.h"
#include "layers/glass_ball/glass_ball_textures.h"
#include "layers/linked_picture.h"
#include "params/param_fields.h"
#include "render/draw_states.h"
#include "render/drawing_services.h"

using namespace platform::gfx;

namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// The refraction map's offsets turned into stage 1's texture coordinates.
constexpr float kBumpAcross = 0.2f;
constexpr float kBumpDown = 0.25f;

// Corners in strip order (bottom-left, top-left, bottom-right, top-right), in world units, y up.
constexpr std::array<std::array<float, 2>, 4> kBallCorners = {{{-kBallHalfSize, -kBallHalfSize},
                                                               {-kBallHalfSize, kBallHalfSize},
                                                               {kBallHalfSize, -kBallHalfSize},
                                                               {kBallHalfSize, kBallHalfSize}}};
constexpr std::array<std::array<float, 2>, 4> kStandCorners = {{{-230.4f, -372.19293f}, {-230.4f, -185.61412f},
                                                                {232.9f, -372.19293f}, {232.9f, -185.61412f}}};
constexpr std::array<std::array<float, 2>, 4> kCornerCoordinates = {{{0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f},
                                                                     {1.0f, 0.0f}}};

bool CreateWorldQuad(GfxDevice& device, SimpleMesh<BallVertex>& quad,
                     const std::array<std::array<float, 2>, 4>& corners) {
    if (!quad.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2)) return false;
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return true;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto [u, v] = kCornerCoordinates[i];
        vertices[i] = {corners[i][0], corners[i][1], 0.0f, u, v, u, v};
    }
    quad.UnlockVertices();
    return true;
}

// One of the square's pieces as a triangle list, in the ball quad's world units and coordinates.
bool CreateSquarePiece(GfxDevice& device, SimpleMesh<BallVertex>& piece,
                       const std::vector<glass_ball::SquareTriangle>& triangles) {
    const auto count = static_cast<std::uint32_t>(triangles.size());
    if (!piece.CreateVertices(device, count * 3, PrimitiveType::TriangleList, count)) return false;
    const auto vertices = piece.LockVertices();
    if (vertices.empty()) return true;
    std::size_t next = 0;
    for (const glass_ball::SquareTriangle& triangle : triangles) {
        for (const glass_ball::SquarePoint& point : triangle) {
            vertices[next++] = {(2.0f * point.u - 1.0f) * kBallHalfSize, (1.0f - 2.0f * point.v) * kBallHalfSize, 0.0f,
                                point.u, point.v, point.u, point.v};
        }
    }
    piece.UnlockVertices();
    return true;
}

// Writes the box left..right, top..bottom (back-buffer pixels) with texture coordinates 0..1.
void WriteScreenQuad(OverlayQuad& quad, float left, float top, float right, float bottom) {
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return;
    const float xs[2] = {left, right};
    const float ys[2] = {top, bottom};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [u, v] = kCornerCoordinates[i];
        vertices[i] = {xs[u > 0.0f], ys[v > 0.0f], 0.0f, 1.0f, kOpaqueWhite, u, v};
    }
    quad.UnlockVertices();
}

// Stage 1 reads its texture at the camera-space position, through the stage's texture matrix.
void SampleStageOneInCameraSpace(GfxDevice& device) {
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetTextureStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device.SetTextureStageState(1, StageState::ColorArg2, TextureArg::Current);
    device.SetTextureStageState(1, StageState::AlphaOp, TextureOp::Disable);
    device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1, TexCoordGen::CameraSpacePosition});
    device.SetTextureStageState(1, StageState::TextureTransformFlags, TextureTransform::Count2);
    device.SetSamplerState(1, SamplerState::AddressU, TextureAddress::Wrap);
    device.SetSamplerState(1, SamplerState::AddressV, TextureAddress::Wrap);
    device.SetSamplerState(1, SamplerState::MinFilter, TextureFilter::Linear);
    device.SetSamplerState(1, SamplerState::MagFilter, TextureFilter::Linear);
}

// Back to what the other drawing steps expect of stage 1: off, on coordinate set 1, untransformed.
void ReleaseStageOne(GfxDevice& device) {
    device.SetTextureStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetTextureStageState(1, StageState::TexCoordIndex, TexCoordSource{1});
    device.SetTextureStageState(1, StageState::TextureTransformFlags, TextureTransform::Disable);
    device.SetTexture(1, nullptr);
}

}  // namespace

GlassBallLayer::GlassBallLayer() : motion_(BallMotion::Shared()) {
    SetRecordVersion(kCurrentVersion);
    ballSpeed.SetScale(0.02f, 1.0f);
}

GlassBallLayer::~GlassBallLayer() = default;

void GlassBallLayer::WalkFields(FieldWalk& walk) {
    WalkLink(walk, "highlight", highlightLink);
    WalkLink(walk, "reflection", reflectionLink);
    WalkLink(walk, "stand", standLink);
    WalkLink(walk, "background", backgroundLink);
    WalkNotified(walk, "ballSpeed", ballSpeed);
    walk.Point("ballPosition", ballPosition.StoredValue());
    walk.UInt("ballSize", ballSize.StoredValue());
    walk.UInt("ballZoom", ballZoom.StoredValue());
    walk.Int("showHighlight", showHighlight.StoredValue());
    walk.Int("showReflection", showReflection.StoredValue());
    walk.Int("showStand", showStand.StoredValue());
    walk.ValueNames({"gradient", "picture with bars"});
    walk.Int("backgroundMode", backgroundMode.StoredValue());
    walk.Int("ballMotion", ballMotion.StoredValue());
    WalkSignedBits(walk, "gradientTop", gradientTop);
    WalkSignedBits(walk, "gradientBottom", gradientBottom);
    WalkPictureLayerLevel(walk);
}

// --- Device life

void GlassBallLayer::OnCreateDevice(FrameContext& context) {
    PictureLayer::OnCreateDevice(context);
    if (context.device == nullptr) return;
    GfxDevice& device = *context.device;
    highlight_ = LinkedPicture(context, highlightLink).texture;
    reflection_ = LinkedPicture(context, reflectionLink).texture;
    stand_ = LinkedPicture(context, standLink).texture;
    refractionMap_ = glass_ball::CreateRefractionMap(device);
    gradient_ = glass_ball::CreateGradient(device, gradientTop.Value(), gradientBottom.Value());
    ballMask_ = glass_ball::CreateBallMask(device);
    const TargetSize backBuffer = BackBufferSize(&device, {0, 0});
    for (OverlayQuad* quad : {&backgroundQuad_, &scrollQuads_[0], &scrollQuads_[1]}) {
        if (!quad->CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2)) continue;
        WriteScreenQuad(*quad, 0.0f, 0.0f, static_cast<float>(backBuffer.width), static_cast<float>(backBuffer.height));
    }
    backgroundQuad_.texture = gradient_;
    composed_ = false;
    CreateBallProgram(device);
    if (!CreateSquarePiece(device, ballDisc_, glass_ball::DiscTriangles())) ballDisc_.ReleaseVertices();
    if (!CreateSquarePiece(device, maskRing_, glass_ball::RingTriangles())) maskRing_.ReleaseVertices();
    if (!CreateSquarePiece(device, corners_, glass_ball::CornerTriangles())) corners_.ReleaseVertices();
    if (!CreateWorldQuad(device, ballQuad_, kBallCorners)) return;
    CreateBlackBars(context, backgroundBars_);
    if (!CreateWorldQuad(device, standQuad_, kStandCorners)) return;
    composed_ = true;
    ChooseBackground(context);
    Resize(context, targetWidth, targetHeight);
}

void GlassBallLayer::CreateBallProgram(GfxDevice& device) {
    std::string error;
    ballProgram_ = device.CreateProgram({}, glass_ball_program::FragmentSource(), error);
    if (ballProgram_) glass_ball_program::SetBumpMatrix(*ballProgram_, kBumpAcross, kBumpDown);
}

// A background picture that did not load shows the gradient instead.
void GlassBallLayer::ChooseBackground(FrameContext& context) {
    backgroundPicture_ = PictureBackground() ? LinkedPicture(context, backgroundLink) : TextureInfo{};
    backgroundQuad_.texture = backgroundPicture_.texture ? backgroundPicture_.texture : gradient_;
}

std::array<std::uint32_t, 2> GlassBallLayer::BackgroundSize() const {
    if (backgroundPicture_.texture) return {backgroundPicture_.width, backgroundPicture_.height};
    return {static_cast<std::uint32_t>(std::max(targetWidth, 0)), static_cast<std::uint32_t>(std::max(targetHeight, 0))};
}

void GlassBallLayer::OnLostDevice(FrameContext& context) {
    PictureLayer::OnLostDevice(context);
    overlay_.Release();
    for (auto& quad : scrollQuads_) quad.texture.reset();
}

// --- Layout

void GlassBallLayer::Resize(FrameContext& context, std::int32_t width, std::int32_t height) {
    PictureLayer::Resize(context, width, height);
    stretch = ballPlain.Value() == 0;
    PictureLayer::Resize(context, targetWidth, targetHeight);
    ComputeBallTerms(geometry_, ballSize.Value(), ballZoom.Value());
    LayOutBackground(context);
    ComputeBallTerms(geometry_, ballSize.Value(), ballZoom.Value());
}

void GlassBallLayer::SetStretch(FrameContext& context, bool on) {
    backgroundStretch_ = on;
    Resize(context, targetWidth, targetHeight);
}

// The background covers the target, or its picture is fitted into it with a bar of at least one
// pixel on every side, or (when the player fills) covers it cropped and without bars; the content
// fractions say how much of the target the background spans.
void GlassBallLayer::LayOutBackground(FrameContext& context) {
    backBuffer_ = BackBufferSize(context.device, Target());
    PictureScaling scaling = PictureScaling::Stretch;
    if (BackgroundFilled()) {
        scaling = PictureScaling::Fill;
    } else if (PictureBackground() && !backgroundStretch_) {
        scaling = PictureScaling::Fit;
    }
    const auto [pictureWidth, pictureHeight] = BackgroundSize();
    const PictureRectangle shown =
        ScaleToBackBuffer(ScaledRectangle(scaling, pictureWidth, pictureHeight, Target()), Target(), backBuffer_);
    WriteScreenQuad(backgroundQuad_, shown[1].x, shown[1].y, shown[2].x, shown[2].y);
    const float shownWidth = shown[3].x - shown[0].x;
    const float shownHeight = shown[2].y - shown[1].y;
    if (scaling == PictureScaling::Fill) {
        WriteBarBoxes(backgroundBars_, {});
        geometry_.contentWidth = backBuffer_.width > 0 ? shownWidth / static_cast<float>(backBuffer_.width) : 1.0f;
        geometry_.contentHeight = backBuffer_.height > 0 ? shownHeight / static_cast<float>(backBuffer_.height) : 1.0f;
        return;
    }
    const std::array<BarBox, 4> boxes = BarBoxes(shown, BarReach::AlwaysOnePixel);
    WriteBarBoxes(backgroundBars_, boxes);
    const float barWidth = boxes[0].x1;   // the left bar's reach
    const float barHeight = boxes[2].y1;  // the top bar's reach
    geometry_.contentWidth = shownWidth > 0.0f ? shownWidth / (shownWidth + 2.0f * barWidth) : 1.0f;
    geometry_.contentHeight = shownHeight > 0.0f ? shownHeight / (shownHeight + 2.0f * barHeight) : 1.0f;
}

void GlassBallLayer::BeginFixedSizeView(FrameContext& context, TargetSize size) {
    targetBeforeView_ = Target();
    backgroundStretch_ = true;
    Resize(context, size.width, size.height);
    PictureLayer::BeginFixedSizeView(context, size);
}

void GlassBallLayer::EndFixedSizeView() {
    backgroundStretch_ = false;
    if (context_ != nullptr) Resize(*context_, targetBeforeView_.width, targetBeforeView_.height);
    PictureLayer::EndFixedSizeView();
}

// --- Motion

void GlassBallLayer::Update(FrameContext& context) {
    const auto mode = static_cast<BallMotionMode>(ballMotion.Value());
    if (mode == BallMotionMode::Still) {
        ballSway_ = 0.0f;
        return;
    }
    motion_->Advance(context.time, ballSpeed.Result());
    if (mode == BallMotionMode::RollLeft || mode == BallMotionMode::RollRight) {
        ballSway_ = 0.0f;
        const float rolled = motion_->RollFraction(mode == BallMotionMode::RollLeft);
        WriteScrollQuads(BackBufferSize(context.device, Target()), rolled);
    } else if (mode == BallMotionMode::Sway) {
        ballSway_ = motion_->Sway();
    }
}

// Two copies of the scene side by side, the first `fraction` of the width to the right, the second
// just left of it. Pixel centres sit on whole numbers, so each copy maps texel onto pixel.
void GlassBallLayer::WriteScrollQuads(TargetSize backBuffer, float fraction) {
    const auto width = static_cast<float>(backBuffer.width);
    const auto height = static_cast<float>(backBuffer.height);
    const float firstLeft = fraction * width - 0.5f;
    const float secondLeft = firstLeft - width;
    WriteScreenQuad(scrollQuads_[0], firstLeft, -0.5f, firstLeft + width, height - 0.5f);
    WriteScreenQuad(scrollQuads_[1], secondLeft, -0.5f, secondLeft + width, height - 0.5f);
}

// --- Drawing

BallCamera GlassBallLayer::Camera(bool ballPass) const {
    BallCameraInput input;
    input.geometry = geometry_;
    input.positionX = ballPosition.Value().x;
    input.positionY = ballPosition.Value().y;
    input.zoom = ballZoom.Value();
    input.sway = ballSway_;
    input.backgroundPicture = PictureBackground();
    input.backgroundStretch = backgroundStretch_;
    input.target = Target();
    input.backBuffer = backBuffer_;
    input.pictureWidth = PictureWidth();
    input.pictureHeight = PictureHeight();
    const auto [backgroundWidth, backgroundHeight] = BackgroundSize();
    input.backgroundWidth = backgroundWidth;
    input.backgroundHeight = backgroundHeight;
    return ComputeBallCamera(input, ballPass);
}

void GlassBallLayer::ApplyBallCamera(GfxDevice& device, bool ballPass) const {
    const BallCamera camera = Camera(ballPass);
    device.SetTransform(TransformState::World, camera.world);
    device.SetTransform(TransformState::View, camera.view);
    device.SetTransform(TransformState::Projection, camera.projection);
    device.SetTransform(TransformState::Texture1, camera.texture);
}

// Without capture targets the scene went straight onto the target: it stays there as it is.
void GlassBallLayer::DrawBars(FrameContext& context) {
    if (ballPlain.Value() != 0) {
        PictureLayer::DrawBars(context);
        return;
    }
    if (context.device == nullptr || !Capturing()) return;
    GfxDevice& device = *context.device;
    const auto mode = static_cast<BallMotionMode>(ballMotion.Value());
    if (mode == BallMotionMode::RollLeft || mode == BallMotionMode::RollRight) RollCapturedScene(context);
    const TexturePtr scene = EndSceneCapture(context, false);
    DrawBackground(device);
    if (composed_) {
        DrawBall(device, scene);
        DrawOverlays(device);
    }
    device.SetTexture(0, nullptr);
    if (!PictureBackground() || BackgroundFilled()) return;
    for (auto& bar : backgroundBars_) DrawColourQuad(context, bar);
}

// Unblended. The ball, drawn unblended over its whole square, hides the background there: only
// the parts of the target around the square are drawn.
void GlassBallLayer::DrawBackground(GfxDevice& device) {
    ApplyDrawStates(device, kTextureStates);
    device.SetTexture(0, backgroundQuad_.texture);
    const ScissorRect hidden = composed_ ? BallSquarePixels(Camera(true), backBuffer_) : ScissorRect{};
    for (const ScissorRect& part : PixelsAround(hidden, backBuffer_)) {
        if (part.left >= part.right || part.top >= part.bottom) continue;
        device.SetRenderState(RenderState::ScissorTestEnable, true);
        device.SetScissorRect(part);
        drawing::DrawMesh(device, backgroundQuad_);
    }
    device.SetRenderState(RenderState::ScissorTestEnable, false);
}

// The captured scene becomes two copies of itself side by side, rolled by the motion.
void GlassBallLayer::RollCapturedScene(FrameContext& context) {
    GfxDevice& device = *context.device;
    const TexturePtr scene = captureTargets.Flip(device);
    ApplyDrawStates(device, kTextureStates);
    for (auto& quad : scrollQuads_) {
        quad.texture = scene;
        device.SetTexture(0, quad.texture);
        drawing::DrawMesh(device, quad);
    }
}

// Unblended; stage 0 turns the refraction map's offsets by the bump matrix and moves stage 1's
// camera-space coordinates by them; stage 1 shows the scene there. With the one-pass program the
// highlight and the reflection are laid on in the same pass.
void GlassBallLayer::DrawBall(GfxDevice& device, const TexturePtr& scene) {
    if (ballProgram_) ComposeOverlay(device);
    ApplyDrawStates(device, {.colourOp = TextureOp::BumpEnvMap,
                             .colourArg2 = TextureArg::Current,
                             .alphaOp = TextureOp::Disable});
    device.SetTextureStageState(0, StageState::BumpEnvMat00, kBumpAcross);
    device.SetTextureStageState(0, StageState::BumpEnvMat01, 0.0f);
    device.SetTextureStageState(0, StageState::BumpEnvMat10, 0.0f);
    device.SetTextureStageState(0, StageState::BumpEnvMat11, kBumpDown);
    device.SetTextureStageState(0, StageState::BumpEnvLScale, 1.0f);
    device.SetTextureStageState(0, StageState::BumpEnvLOffset, 0.0f);
    device.SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Linear);
    SampleStageOneInCameraSpace(device);
    ApplyBallCamera(device, true);
    device.SetTexture(0, refractionMap_);
    device.SetTexture(1, scene);
    if (ballProgram_) {
        DrawBallInOnePass(device);
    } else {
        drawing::DrawMesh(device, Piece(ballDisc_));
    }
    ReleaseStageOne(device);
}

// The highlight and the reflection that show, composed again only when that changes.
void GlassBallLayer::ComposeOverlay(GfxDevice& device) {
    const TexturePtr highlight = showHighlight.Value() != 0 ? highlight_ : nullptr;
    const TexturePtr reflection = showReflection.Value() != 0 ? reflection_ : nullptr;
    if (!overlay_.Composed(highlight, reflection)) overlay_.Compose(device, highlight, reflection);
}

// Stage 2 reads the composed highlight and reflection at stage 0's coordinates, as stage 0 reads
// each overlay when it is drawn on its own.
void GlassBallLayer::DrawBallInOnePass(GfxDevice& device) {
    device.SetSamplerState(2, SamplerState::AddressU, TextureAddress::Mirror);
    device.SetSamplerState(2, SamplerState::AddressV, TextureAddress::Mirror);
    device.SetSamplerState(2, SamplerState::MinFilter, TextureFilter::Linear);
    device.SetSamplerState(2, SamplerState::MagFilter, TextureFilter::Linear);
    device.SetSamplerState(2, SamplerState::MipFilter, TextureFilter::None);
    device.SetTexture(2, overlay_.Texture());
    glass_ball_program::SetOverlayShown(*ballProgram_, overlay_.Texture() != nullptr);
    const SimpleMesh<BallVertex>& disc = Piece(ballDisc_);
    drawing::SetVertexStream(device, disc);
    device.SetProgram(ballProgram_);
    device.DrawPrimitive(disc.primitiveType, 0, disc.primitiveCount);
    device.SetProgram(nullptr);
    device.SetTexture(2, nullptr);
}

// Blended by the overlay's alpha, each picture in its own colours: the highlight and the
// reflection on the ball (unless the ball's pass laid them on), the background again outside the
// ball's circle (the mask's alpha over its edge, the background alone beyond the disc; the
// background through stage 1 where the camera puts it on the target), then the stand. A picture
// that did not load is left out.
void GlassBallLayer::DrawOverlays(GfxDevice& device) {
    ApplyDrawStates(device, {.blend = true,
                             .colourOp = TextureOp::Modulate,
                             .colourArg2 = TextureArg::Current,
                             .alphaOp = TextureOp::SelectArg1});
    ApplyBallCamera(device, false);
    const auto drawOver = [&](const TexturePtr& picture, const SimpleMesh<BallVertex>& quad) {
        if (!picture) return;
        device.SetTexture(0, picture);
        drawing::DrawMesh(device, quad);
    };
    if (!ballProgram_ && showHighlight.Value() != 0) drawOver(highlight_, ballQuad_);
    if (!ballProgram_ && showReflection.Value() != 0) drawOver(reflection_, ballQuad_);
    if (ballMask_) {
        SampleStageOneInCameraSpace(device);
        // The ball's square reaches a little past the target's edges: the background stops at its own.
        device.SetSamplerState(1, SamplerState::AddressU, TextureAddress::Clamp);
        device.SetSamplerState(1, SamplerState::AddressV, TextureAddress::Clamp);
        device.SetTexture(1, backgroundQuad_.texture);
        if (maskRing_.vertexBuffer && corners_.vertexBuffer) {
            drawOver(ballMask_, maskRing_);
            // Beyond the disc the mask is fully opaque: the background alone, unblended.
            device.SetRenderState(RenderState::AlphaBlendEnable, false);
            device.SetTexture(0, nullptr);
            drawing::DrawMesh(device, corners_);
            device.SetRenderState(RenderState::AlphaBlendEnable, true);
        } else {
            drawOver(ballMask_, ballQuad_);
        }
        ReleaseStageOne(device);
    }
    if (showStand.Value() != 0) drawOver(stand_, standQuad_);
}
