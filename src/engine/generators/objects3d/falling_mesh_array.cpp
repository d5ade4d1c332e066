#include "generators/objects3d/falling_mesh_array.h"

#include <algorithm>

#include "document/resource_loading.h"
#include "document/resource_resolver.h"
#include "generators/objects3d/frame_tree.h"
#include "generators/objects3d/object_math.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"

FallingMeshArray::FallingMeshArray(std::unique_ptr<FallingMeshGenerator> copy, FrameContext& context)
    : generator_(std::move(copy)) {
    surroundings_.placement = &context.placement;
    surroundings_.settings = &generator_->fallSettings;
    LoadPictureAndMesh(context);
    MakeCopies(std::min(generator_->copies.Value(), objects3d::kMaxObjects));
}

FallingMeshArray::~FallingMeshArray() = default;

void FallingMeshArray::LoadPictureAndMesh(FrameContext& context) {
    ResourceResolver* resources = context.resources;
    if (resources == nullptr) return;
    texture = LoadPicture(generator_->textureFile, resources->Cache()).texture;
    const auto mesh = LoadMesh(generator_->meshFile, resources->Cache());
    TakeMesh(mesh ? &*mesh : nullptr);
}

void FallingMeshArray::MakeCopies(std::uint32_t copies) {
    children.reserve(copies);
    for (std::uint32_t i = 0; i < copies; ++i) {
        auto frame = std::make_unique<FrameNode>();
        frame->boundingRadius = boundingRadius;
        frame->boundingCentre = boundingCentre;
        frame->baseMatrix = platform::math::Translation(-boundingCentre.x, -boundingCentre.y, -boundingCentre.z);
        frame->animator = std::make_unique<LeafFallAnimator>(surroundings_);
        instances.push_back(frame.get());
        children.push_back(std::move(frame));
    }
}

void FallingMeshArray::Update(FrameContext& context) {
    surroundings_.time = context.time;
    objects3d::UpdateFrameTree(*this, nullptr);
}

void FallingMeshArray::Render(FrameContext& context, LayerDrawing& layer) { layer.DrawTwoSidedInstances(context, *this); }
