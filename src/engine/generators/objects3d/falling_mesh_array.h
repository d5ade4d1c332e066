#pragma once
// The renderable of a falling-mesh generator: the mesh with its picture as one drawable part
// whose child frames are the copies, each with its own leaf-fall animator. The layer draws every
// copy from both sides, blended by the picture's alpha (DrawTwoSidedInstances).
//
// The number of copies is fixed when the array is made. Each copy's base matrix moves the mesh's
// centre to its origin, so that it tumbles about its centre.

#include <memory>

#include "generators/objects3d/falling_mesh_generator.h"
#include "generators/objects3d/mesh_part.h"
#include "generators/objects3d/stream_animators.h"
#include "render/renderable.h"

class FallingMeshArray final : public Renderable, public MeshPart {
public:
    // Takes the generator copy, loads the picture and the mesh through the context's resources
    // and makes the copies (at most objects3d::kMaxObjects). The copies drift over the picture
    // the context's placement describes, which must outlive the array.
    FallingMeshArray(std::unique_ptr<FallingMeshGenerator> copy, FrameContext& context);
    ~FallingMeshArray() override;

    void Render(FrameContext& context, LayerDrawing& layer) override;
    void RenderOutline(FrameContext&, LayerDrawing&, std::int32_t) override {}
    // Stores the frame time as the copies' shared time and moves every copy.
    void Update(FrameContext& context) override;
    void SyncToLayer() override {}

    FallingMeshGenerator& Generator() { return *generator_; }

private:
    void LoadPictureAndMesh(FrameContext& context);
    // Appends `copies` copies of the mesh, each centred on its frame with its own animator.
    void MakeCopies(std::uint32_t copies);

    std::unique_ptr<FallingMeshGenerator> generator_;
    StreamSurroundings surroundings_;
};
