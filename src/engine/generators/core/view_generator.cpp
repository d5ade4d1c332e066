#include "generators/core/view_generator.h"

#include "generators/core/generator_fields.h"
#include "generators/core/random_draws.h"
#include "params/scaled_param.h"

namespace {

// pixel / size; without a published picture the normalised edge keeps its value.
void Normalise(float& normalised, std::int32_t pixel, float size) {
    if (size > 0.0f) normalised = static_cast<float>(pixel) / size;
}

}  // namespace

ViewGenerator::ViewGenerator(const ViewGenerator& other)
    : Generator(other),
      viewRect(other.viewRect),
      speed(other.speed),
      keepFlag(other.keepFlag),
      x0(other.x0),
      x1(other.x1),
      y0(other.y0),
      y1(other.y1),
      clock(other.clock),
      level_(other.level_) {}

void ViewGenerator::AttachTo(const PicturePlacement& placement) {
    placement_ = &placement;
    SyncPixelRect();
    BindEdge(viewRect.left, &ViewGenerator::LeftChanged);
    BindEdge(viewRect.right, &ViewGenerator::RightChanged);
    BindEdge(viewRect.top, &ViewGenerator::TopChanged);
    BindEdge(viewRect.bottom, &ViewGenerator::BottomChanged);
}

void ViewGenerator::BindEdge(Param<std::int32_t>& edge, void (ViewGenerator::*changed)(std::int32_t)) {
    Bind(edge, std::make_unique<ValueController<std::int32_t, ViewGenerator>>(changed, *this), edgeControls_);
}

void ViewGenerator::LeftChanged(std::int32_t left) { Normalise(x0, left, PictureWidth()); }
void ViewGenerator::RightChanged(std::int32_t right) { Normalise(x1, right, PictureWidth()); }
void ViewGenerator::TopChanged(std::int32_t top) { Normalise(y0, top, PictureHeight()); }
void ViewGenerator::BottomChanged(std::int32_t bottom) { Normalise(y1, bottom, PictureHeight()); }

void ViewGenerator::Tick(float time) {
    clock.Tick(time, static_cast<float>(speed.Value()), kSpeedScale, GeneratorClock::Backwards::AsForwards);
}

ViewGenerator::Bounds ViewGenerator::ViewBounds() const {
    const float width = PictureWidth();
    const float height = PictureHeight();
    return {x0 * width, x1 * width, y0 * height, y1 * height};
}

std::array<PlacementVertex, 4> ViewGenerator::GetScreenQuad() const { return ScreenQuad(ViewBounds()); }

std::array<PlacementVertex, 4> ViewGenerator::ScreenQuad(const Bounds& bounds) {
    return {{{bounds.xMin, bounds.yMax, 1.0f, 0.0f, 1.0f},
             {bounds.xMin, bounds.yMin, 1.0f, 0.0f, 0.0f},
             {bounds.xMax, bounds.yMax, 1.0f, 1.0f, 1.0f},
             {bounds.xMax, bounds.yMin, 1.0f, 1.0f, 0.0f}}};
}

platform::math::Vector3 ViewGenerator::RandomPointInView() const {
    const auto view = ViewBounds();
    const float x = RandomRange(view.xMin, view.xMax);
    const float y = RandomRange(view.yMin, view.yMax);
    return {x, y, 0.0f};
}

void ViewGenerator::SyncPixelRect() {
    // Each edge is computed from the normalised values as they stand before any edge fires.
    const auto view = ViewBounds();
    viewRect.left.SetValue(TruncateToInt32(view.xMin));
    viewRect.right.SetValue(TruncateToInt32(view.xMax));
    viewRect.top.SetValue(TruncateToInt32(view.yMin));
    viewRect.bottom.SetValue(TruncateToInt32(view.yMax));
}

bool ViewGenerator::HitTest(std::int32_t, std::int32_t) const { return false; }

void ViewGenerator::WalkViewLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, level_);
    WalkRectangle(walk, viewRect);
    walk.Float("x0", x0);
    walk.Float("x1", x1);
    walk.Float("y0", y0);
    walk.Float("y1", y1);
    walk.Bool("keepFlag", keepFlag);
    if (level_.version >= 2) walk.UInt("speed", speed.StoredValue());
    WalkGeneratorLevel(walk);
}
