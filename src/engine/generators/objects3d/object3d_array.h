#pragma once
// The renderable of every 3D object generator: the generator copy's parts and `count` object
// instances, each a frame tree carrying its animators.
//
// Each frame the array ticks the copy's clock and moves every instance's frame tree; the layer
// then draws each part, in order, at every frame attached to it. The instances follow the copy's
// `count`: new ones are appended, and lowering it deletes the oldest first.

#include <cstdint>
#include <memory>
#include <vector>

#include "generators/objects3d/object3d_generator.h"
#include "params/controller.h"
#include "render/renderable.h"

class Object3dArray final : public Renderable {
public:
    // Takes the generator copy, attaches it to the context's placement, lets it build its parts
    // through the context's resources, and makes the instances of its count.
    Object3dArray(std::unique_ptr<Object3dGenerator> copy, FrameContext& context);
    ~Object3dArray() override;

    void Render(FrameContext& context, LayerDrawing& layer) override;
    void RenderOutline(FrameContext& context, LayerDrawing& layer, std::int32_t mode) override;
    void Update(FrameContext& context) override;
    void SyncToLayer() override {}
    bool HitTest(std::int32_t x, std::int32_t y) const override;

    Object3dGenerator& Generator() { return *generator_; }
    const FrameTrees& Instances() const { return instances_; }
    const MeshParts& Parts() const { return parts_; }

private:
    // The count callback: instances made or deleted until there are `wanted` (at most
    // objects3d::kMaxObjects), then laid out over the parts again.
    void SyncInstances(std::uint32_t wanted);

    std::unique_ptr<Object3dGenerator> generator_;
    MeshParts parts_;
    FrameTrees instances_;  // destroyed before the copy whose parameters their animators observe
    ControllerOwner controls_;
};
