#pragma once
// Where the layer's picture goes on its target: fitted inside it with its aspect kept (margins
// become black bars), stretched over it, or filling it with its aspect kept (the overflow cropped
// evenly on both sides), and the picture matrix that takes picture pixels onto the target. All in
// single-precision floats, as the drawing code uses them.

#include <array>
#include <cstdint>

#include "platform/math/matrix4.h"
#include "render/picture_placement.h"
#include "render/target_size.h"

// The picture inside a w x h target with its aspect kept, centred on the axis it does not fill.
// A picture or target without area fills the target (nothing of it is drawn anyway).
PictureRectangle FittedRectangle(std::uint32_t pictureWidth, std::uint32_t pictureHeight, TargetSize target);

// The whole w x h target.
PictureRectangle StretchedRectangle(TargetSize target);

// The picture over a w x h target with its aspect kept, covering all of it and reaching past it
// equally on both sides of the axis it overflows (negative left or top). A picture or target
// without area fills the target.
PictureRectangle FilledRectangle(std::uint32_t pictureWidth, std::uint32_t pictureHeight, TargetSize target);

// How a picture is put on its target. Fill is never stored in a document: the player sets it
// when asked to.
enum class PictureScaling : std::uint8_t { Fit, Stretch, Fill };

// The rectangle for `scaling`: FittedRectangle, StretchedRectangle or FilledRectangle.
PictureRectangle ScaledRectangle(PictureScaling scaling, std::uint32_t pictureWidth, std::uint32_t pictureHeight,
                                 TargetSize target);

// Multiplies every x by back-buffer width / w and every y by back-buffer height / h; a target
// without area leaves the rectangle as it is.
PictureRectangle ScaleToBackBuffer(const PictureRectangle& rectangle, TargetSize target, TargetSize backBuffer);

// One margin box, in back-buffer pixels.
struct BarBox {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// How far the margins reach: one pixel past the picture's edge so no seam shows, with an empty
// box on a side the picture fills (Seamless), or one pixel even there (AlwaysOnePixel).
enum class BarReach : std::uint8_t { Seamless, AlwaysOnePixel };

// The four margins around a rectangle already on the back buffer: left, right, top, bottom.
std::array<BarBox, 4> BarBoxes(const PictureRectangle& rectangle, BarReach reach = BarReach::Seamless);

// Picture pixels onto a target of `target` size, given the rectangle already on the back buffer:
// a uniform scale that fits the picture's side that spans the target (the fitted side, or for a
// filled rectangle the side that does not overflow), the rectangle's offset, and with `stretch`
// an x scale that makes the picture span the target's width. Identity for a picture or target
// without area.
platform::math::Matrix4 PictureMatrix(TargetSize target, const PictureRectangle& onBackBuffer, TargetSize backBuffer,
                                      std::uint32_t pictureWidth, std::uint32_t pictureHeight, bool stretch);
