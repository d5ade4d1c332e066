#include "generators/objects3d/object3d_array.h"

#include <algorithm>

#include "generators/core/outline_quad.h"
#include "generators/objects3d/frame_tree.h"
#include "generators/objects3d/object_math.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"

Object3dArray::Object3dArray(std::unique_ptr<Object3dGenerator> copy, FrameContext& context)
    : generator_(std::move(copy)) {
    generator_->AttachTo(context.placement);
    generator_->BuildParts(parts_, context.resources);
    Bind(generator_->count,
         std::make_unique<ValueController<std::uint32_t, Object3dArray>>(&Object3dArray::SyncInstances, *this),
         controls_);
}

Object3dArray::~Object3dArray() = default;

void Object3dArray::SyncInstances(std::uint32_t wanted) {
    const std::size_t target = std::min(wanted, objects3d::kMaxObjects);
    while (instances_.size() < target) instances_.push_back(generator_->NewInstance());
    if (instances_.size() > target) {
        instances_.erase(instances_.begin(), instances_.begin() + static_cast<std::ptrdiff_t>(instances_.size() - target));
    }
    Object3dGenerator::AssignInstances(instances_, parts_);
}

void Object3dArray::Update(FrameContext& context) {
    generator_->Tick(context.time);
    for (auto& instance : instances_) objects3d::UpdateFrameTree(*instance, nullptr);
}

void Object3dArray::Render(FrameContext& context, LayerDrawing& layer) {
    for (auto& part : parts_) layer.DrawMeshInstances(context, *part);
}

void Object3dArray::RenderOutline(FrameContext& context, LayerDrawing& layer, std::int32_t mode) {
    DrawOutlineQuad(context, layer, generator_->OutlineCorners(), generator_->OutlineMode() != 0, mode != 0);
}

bool Object3dArray::HitTest(std::int32_t x, std::int32_t y) const { return generator_->HitTest(x, y); }
