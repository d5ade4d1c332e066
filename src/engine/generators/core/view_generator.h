#pragma once
// A generator whose objects live inside a view rectangle of the layer picture and move on the
// generator's own clock.
//
// The rectangle is kept twice: in picture pixels (`viewRect`) and normalised to the picture
// (x0, x1, y0, y1: 0 at the left or top edge, 1 at the right or bottom edge). The copy a
// renderable works from is attached to the placement of the layer it plays on: it derives its
// pixels from the normalised values for that picture and then keeps the normalised values in step
// with every pixel edge through four controllers.
//
// The clock runs at speed x 0.02 times real time (speed 50 is real time), and one frame advances
// it by at most 0.2 s of real time.

#include <array>

#include "generators/core/generator.h"
#include "generators/core/generator_clock.h"
#include "params/controller.h"
#include "params/rectangle_param.h"
#include "platform/math/vector3.h"
#include "render/picture_placement.h"

class ViewGenerator : public Generator {
public:
    static constexpr char16_t kStoredName[] = u"DS_ViewObjCtrl";
    static constexpr std::int32_t kLevelVersion = 2;
    static constexpr float kSpeedScale = 0.02f;  // clock rate per unit of speed

    RectangleParam viewRect;  // picture pixels
    Param<std::uint32_t> speed{50};
    bool keepFlag = false;  // carried; nothing in playback reads it
    float x0 = 0.0f;
    float x1 = 1.0f;
    float y0 = 0.0f;
    float y1 = 1.0f;
    GeneratorClock clock;

    // Advances the clock to frame time `time` (seconds).
    void Tick(float time);

    // Sets the pixel edges from the normalised rectangle for the picture `placement` describes,
    // then binds the edge controllers, so that the derivation does not feed back. The generator
    // reads the placement from then on; it must outlive the generator.
    void AttachTo(const PicturePlacement& placement);

    // The normalised rectangle in picture pixels, in floating point.
    struct Bounds {
        float xMin, xMax, yMin, yMax;
    };
    Bounds ViewBounds() const;
    float XMin() const { return ViewBounds().xMin; }
    float XMax() const { return ViewBounds().xMax; }
    float YMin() const { return ViewBounds().yMin; }
    float YMax() const { return ViewBounds().yMax; }

    // The outline of the generator's objects: the view rectangle, as ScreenQuad lays it out.
    virtual std::array<PlacementVertex, 4> GetScreenQuad() const;
    // A rectangle as a strip of 4 vertices (picture pixels, z 1): (left, bottom), (left, top),
    // (right, bottom), (right, top) with texture corners to match.
    static std::array<PlacementVertex, 4> ScreenQuad(const Bounds& bounds);

    // A point in the view rectangle, z 0: draws x, then y.
    platform::math::Vector3 RandomPointInView() const;

    // Sets the pixel edges from the normalised rectangle for the current picture (each truncated);
    // the edge controllers then re-derive the normalised values from the pixels.
    void SyncPixelRect();

    // Whether a point in window pixels hits the generator's objects; none do.
    virtual bool HitTest(std::int32_t x, std::int32_t y) const;

protected:
    using Generator::Generator;
    // Copies every value; the copy is attached to no placement.
    ViewGenerator(const ViewGenerator& other);

    // This level's section: head, rectangle, normalised rectangle, flag, speed (version 2 and
    // later), then the generator level.
    void WalkViewLevel(FieldWalk& walk);

    // The placement the generator is attached to; none before attaching.
    const PicturePlacement* AttachedPlacement() const { return placement_; }
    // The picture's size in pixels, from the attached placement; 0 before attaching.
    float PictureWidth() const { return placement_ ? static_cast<float>(placement_->pictureWidth) : 0.0f; }
    float PictureHeight() const { return placement_ ? static_cast<float>(placement_->pictureHeight) : 0.0f; }

private:
    void LeftChanged(std::int32_t left);
    void RightChanged(std::int32_t right);
    void TopChanged(std::int32_t top);
    void BottomChanged(std::int32_t bottom);
    void BindEdge(Param<std::int32_t>& edge, void (ViewGenerator::*changed)(std::int32_t));

    const PicturePlacement* placement_ = nullptr;
    ControllerOwner edgeControls_;
    LevelHead level_{kStoredName, kLevelVersion};
};
