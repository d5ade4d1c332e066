#include "generators/ds_view_obj_ctrl.h"

#include <algorithm>
#include <cmath>

#include "generators/generator_fields.h"
#include "params/scaled_param.h"

namespace {

// pixel / size; without a published picture the normalised edge keeps its value.
void Normalise(float& normalised, std::int32_t pixel, float size) {
    if (size > 0.0f) normalised = static_cast<float>(pixel) / size;
}

}  // namespace

DS_ViewObjCtrl::DS_ViewObjCtrl(std::int32_t currentVersion) : DS_ABObj_Constructor(currentVersion) {}

DS_ViewObjCtrl::DS_ViewObjCtrl(const DS_ViewObjCtrl& other)
    : DS_ABObj_Constructor(other),
      viewRect(other.viewRect),
      speed(other.speed),
      keepFlag(other.keepFlag),
      x0(other.x0),
      x1(other.x1),
      y0(other.y0),
      y1(other.y1),
      dt(other.dt),
      clock(other.clock),
      lastTime(other.lastTime),
      levelVersion_(other.levelVersion_) {
    SyncPixelRect();
    BindEdge(viewRect.left, &DS_ViewObjCtrl::LeftChanged);
    BindEdge(viewRect.right, &DS_ViewObjCtrl::RightChanged);
    BindEdge(viewRect.top, &DS_ViewObjCtrl::TopChanged);
    BindEdge(viewRect.bottom, &DS_ViewObjCtrl::BottomChanged);
}

void DS_ViewObjCtrl::BindEdge(MediaParamT<std::int32_t>& edge, void (DS_ViewObjCtrl::*changed)(std::int32_t)) {
    Bind(edge, std::make_unique<DS_FunLightCtrl<std::int32_t, DS_ViewObjCtrl>>(changed, *this), edgeControls_);
}

void DS_ViewObjCtrl::LeftChanged(std::int32_t left) { Normalise(x0, left, PictureWidth()); }
void DS_ViewObjCtrl::RightChanged(std::int32_t right) { Normalise(x1, right, PictureWidth()); }
void DS_ViewObjCtrl::TopChanged(std::int32_t top) { Normalise(y0, top, PictureHeight()); }
void DS_ViewObjCtrl::BottomChanged(std::int32_t bottom) { Normalise(y1, bottom, PictureHeight()); }

void DS_ViewObjCtrl::Tick(float time) {
    const float step = std::min(std::fabs(time - lastTime), kLongestStep);
    dt = step * static_cast<float>(speed.Value()) * kSpeedScale;
    clock += dt;
    lastTime = time;
}

DS_ViewObjCtrl::Bounds DS_ViewObjCtrl::ViewBounds() const {
    const auto& placement = CurrentPicturePlacement();
    const auto width = static_cast<float>(placement.pictureWidth);
    const auto height = static_cast<float>(placement.pictureHeight);
    return {x0 * width, x1 * width, y0 * height, y1 * height};
}

std::array<PlacementVertex, 4> DS_ViewObjCtrl::GetScreenQuad() const {
    const auto view = ViewBounds();
    return {{{view.xMin, view.yMax, 1.0f, 0.0f, 1.0f},
             {view.xMin, view.yMin, 1.0f, 0.0f, 0.0f},
             {view.xMax, view.yMax, 1.0f, 1.0f, 1.0f},
             {view.xMax, view.yMin, 1.0f, 1.0f, 0.0f}}};
}

void DS_ViewObjCtrl::SyncPixelRect() {
    // Each edge is computed from the normalised values as they stand before any edge fires.
    const auto view = ViewBounds();
    viewRect.left.SetValue(TruncateToInt32(view.xMin));
    viewRect.right.SetValue(TruncateToInt32(view.xMax));
    viewRect.top.SetValue(TruncateToInt32(view.yMin));
    viewRect.bottom.SetValue(TruncateToInt32(view.yMax));
}

bool DS_ViewObjCtrl::HitTest(std::int32_t, std::int32_t) const { return false; }

void DS_ViewObjCtrl::WalkViewLevel(FieldWalk& walk) {
    GeneratorLevel level(walk, u"DS_ViewObjCtrl", levelVersion_);
    WalkRectangle(walk, viewRect);
    walk.Float("x0", x0);
    walk.Float("x1", x1);
    walk.Float("y0", y0);
    walk.Float("y1", y1);
    walk.Bool("keepFlag", keepFlag);
    if (levelVersion_ >= 2) walk.UInt("speed", speed.StoredValue());
    WalkConstructorLevel(walk);
}
