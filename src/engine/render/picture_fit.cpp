/*
 * Places the picture on the target as a rectangle, then derives the margins and the picture matrix
 * from it. Fit and fill share one centring routine and differ only in the comparison that picks
 * the spanned axis; stretching is also the fallback for an empty picture or target. Rectangles are
 * made in target pixels, so they go through ScaleToBackBuffer before BarBoxes or PictureMatrix,
 * which read the corners by fixed index as back-buffer pixels.
 */
#include "render/picture_fit.h"

#include <cmath>

namespace {

bool HasArea(TargetSize size) { return size.width > 0 && size.height > 0; }

PictureRectangle RectangleOf(float left, float top, float right, float bottom) {
    return {{{left, bottom, 1.0f, 0.0f, 1.0f},
             {left, top, 1.0f, 0.0f, 0.0f},
             {right, bottom, 1.0f, 1.0f, 1.0f},
             {right, top, 1.0f, 1.0f, 0.0f}}};
}

// trunc(v), plus one when that is positive (or always): a bar reaches one pixel into the picture's
// edge.
float ReachOf(float v, BarReach reach) {
    // The cast drops the fraction towards zero, so 96.0 gives 97 and 0.4 gives 0, or 1 with
    // AlwaysOnePixel. A negative edge from a filled rectangle stays negative when seamless.
    const auto whole = static_cast<std::int32_t>(v);
    return static_cast<float>(whole > 0 || reach == BarReach::AlwaysOnePixel ? whole + 1 : whole);
}

float Truncated(float v) { return static_cast<float>(static_cast<std::int32_t>(v)); }

// Which of the target's axes a picture centred with its aspect kept spans: the one the picture is
// relatively longer on (fitting: all of it shows) or the other (filling: it covers the target).
enum class Span : std::uint8_t { LongerSide, ShorterSide };

PictureRectangle CentredWithAspect(std::uint32_t pictureWidth, std::uint32_t pictureHeight, TargetSize target,
                                   Span span) {
    if (pictureWidth == 0 || pictureHeight == 0 || !HasArea(target)) return StretchedRectangle(target);
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    // Aspects here are height over width. A 1600 x 900 picture (0.5625) on a 1024 x 768 target
    // (0.75) spans the width when fitting: 576 high, top 96. Filling spans the height: about
    // 1365.3 wide, left about -170.7. Equal aspects take the width branch either way.
    const float pictureAspect = static_cast<float>(pictureHeight) / static_cast<float>(pictureWidth);
    const float targetAspect = h / w;
    const bool spanHeight = span == Span::LongerSide ? pictureAspect > targetAspect : pictureAspect < targetAspect;
    if (spanHeight) {
        const float shownWidth = h / pictureAspect;
        const float left = (w - shownWidth) * 0.5f;
        return RectangleOf(left, 0.0f, left + shownWidth, h);
    }
    const float shownHeight = w * pictureAspect;
    const float top = (h - shownHeight) * 0.5f;
    return RectangleOf(0.0f, top, w, top + shownHeight);
}

}  // namespace

PictureRectangle FittedRectangle(std::uint32_t pictureWidth, std::uint32_t pictureHeight, TargetSize target) {
    return CentredWithAspect(pictureWidth, pictureHeight, target, Span::LongerSide);
}

PictureRectangle FilledRectangle(std::uint32_t pictureWidth, std::uint32_t pictureHeight, TargetSize target) {
    return CentredWithAspect(pictureWidth, pictureHeight, target, Span::ShorterSide);
}

PictureRectangle ScaledRectangle(PictureScaling scaling, std::uint32_t pictureWidth, std::uint32_t pictureHeight,
                                 TargetSize target) {
    switch (scaling) {
        case PictureScaling::Stretch:
            return StretchedRectangle(target);
        case PictureScaling::Fill:
            return FilledRectangle(pictureWidth, pictureHeight, target);
        case PictureScaling::Fit:
            break;
    }
    return FittedRectangle(pictureWidth, pictureHeight, target);
}

PictureRectangle StretchedRectangle(TargetSize target) {
    return RectangleOf(0.0f, 0.0f, static_cast<float>(target.width), static_cast<float>(target.height));
}

PictureRectangle ScaleToBackBuffer(const PictureRectangle& rectangle, TargetSize target, TargetSize backBuffer) {
    if (!HasArea(target)) return rectangle;
    const float scaleX = static_cast<float>(backBuffer.width) / static_cast<float>(target.width);
    const float scaleY = static_cast<float>(backBuffer.height) / static_cast<float>(target.height);
    PictureRectangle scaled = rectangle;
    for (auto& vertex : scaled) {
        vertex.x *= scaleX;
        vertex.y *= scaleY;
    }
    return scaled;
}

std::array<BarBox, 4> BarBoxes(const PictureRectangle& rectangle, BarReach reach) {
    const float left = rectangle[0].x;
    const float top = rectangle[1].y;
    const float shownWidth = rectangle[3].x - left;
    const float shownHeight = rectangle[2].y - top;
    const float right = left + shownWidth;
    const float bottom = top + shownHeight;
    // The near margin's size serves for the far one too, as the picture is centred. With top 96
    // and bottom 672 the boxes run 0 to 97 and 672 to 769: the top one overlaps the picture by a
    // pixel, the bottom one starts at its edge.
    const float reachX = ReachOf(left, reach);
    const float reachY = ReachOf(top, reach);
    return {{{0.0f, 0.0f, reachX, Truncated(shownHeight)},
             {right, 0.0f, right + reachX, Truncated(shownHeight)},
             {0.0f, 0.0f, Truncated(shownWidth), reachY},
             {0.0f, bottom, Truncated(shownWidth), bottom + reachY}}};
}

platform::math::Matrix4 PictureMatrix(TargetSize target, const PictureRectangle& onBackBuffer, TargetSize backBuffer,
                                      std::uint32_t pictureWidth, std::uint32_t pictureHeight, bool stretch) {
    using namespace platform::math;
    if (pictureWidth == 0 || pictureHeight == 0 || !HasArea(target) || !HasArea(backBuffer)) return Matrix4::Identity();
    const float w = static_cast<float>(target.width);
    const float h = static_cast<float>(target.height);
    const float pictureW = static_cast<float>(pictureWidth);
    const float pictureH = static_cast<float>(pictureHeight);
    // A top of exactly zero means that the height is spanned. The test can be exact because the
    // height branch writes a literal 0 and scaling to the back buffer keeps it.
    const float scale = onBackBuffer[1].y == 0.0f ? h / pictureH : w / pictureW;
    // Undoes the back-buffer scaling, since the matrix works in target pixels.
    const float offsetX = onBackBuffer[0].x * (w / static_cast<float>(backBuffer.width));
    const float offsetY = onBackBuffer[1].y * (h / static_cast<float>(backBuffer.height));
    // Scaling comes first so that the offset, already in target pixels, is not scaled as well.
    Matrix4 matrix = Scaling(scale, scale, 1.0f) * Translation(offsetX, offsetY, 0.0f);
    // A stretched rectangle has top 0, so the scale was h / pictureH; this factor turns it into w
    // / pictureW. For 1600 x 900 on 1024 x 768, 0.8533 x 0.75 = 0.64.
    if (stretch) matrix.m[0][0] *= (w * pictureH) / (h * pictureW);
    return matrix;
}
