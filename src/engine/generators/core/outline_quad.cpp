#include "generators/core/outline_quad.h"

#include "render/frame_context.h"
#include "render/layer_drawing.h"

namespace {

constexpr std::uint32_t kOutlineColour = 0x88000000u;  // black, alpha 0x88

}  // namespace

void DrawOutlineQuad(FrameContext& context, LayerDrawing& layer, const std::array<PlacementVertex, 4>& corners,
                     bool handles, bool steady) {
    SimpleMesh<OutlineVertex> quad;
    if (!context.device || !quad.CreateVertices(*context.device, 4, platform::gfx::PrimitiveType::TriangleStrip, 2)) {
        return;
    }
    const auto vertices = quad.LockVertices();
    if (vertices.empty()) return;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        vertices[i] = {corners[i].x, corners[i].y, corners[i].z, kOutlineColour};
    }
    quad.UnlockVertices();
    layer.DrawSelectionMarkers(context, quad, handles, steady);
}
