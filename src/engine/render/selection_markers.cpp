/*
 * Draws the selection of an object in two steps: the outline quad filled with its vertex colours,
 * unless handles are asked for, and then a marker on each corner. The corners are read back from
 * the outline's vertex buffer and projected on the CPU with the matrices that place the outline,
 * so both line up. The markers themselves are built directly in back-buffer pixels, which keeps
 * their size independent of the object's scale. Their opacity follows the wall clock, so no state
 * is kept between frames.
 */
#include "render/selection_markers.h"

#include <chrono>
#include <cmath>

#include "render/draw_states.h"
#include "render/drawing_services.h"
#include "render/screen_quads.h"
#include "render/target_size.h"

using namespace platform::gfx;
using platform::math::Matrix4;

namespace drawing {

namespace {

// Seconds of the wall clock modulo 1000, with milliseconds: what the markers pulse by.
double MarkerClock() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // For example, 1234567 ms gives 234 + 0.567 = 234.567.
    return static_cast<double>((milliseconds / 1000) % 1000) + static_cast<double>(milliseconds % 1000) / 1000.0;
}

std::uint32_t MarkerAlpha(bool handles, bool steady) {
    const double t = MarkerClock();
    if (!handles) {
        const double pulse = std::sin(5.0 * t);
        // The squared sine runs from 0 to 1, so the inner value runs from 48 to 255; the integer
        // division by 3 plus 80 makes that an alpha of 96 to 165. `steady` has no effect on these
        // plain markers.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(207.0 * pulse * pulse + 48.0) / 3 + 80);
    }
    if (steady) return 255;
    // Half the rate of the plain markers, over the full range of 48 to 255. Squaring makes the
    // pulse repeat about every 1.26 seconds.
    const double pulse = std::sin(2.5 * t);
    return static_cast<std::uint32_t>(207.0 * pulse * pulse + 48.0);
}

// Where a picture-space point lands on the back buffer, in pixels.
std::pair<float, float> ScreenPosition(const OutlineVertex& vertex, const Matrix4& world, const SceneCamera& camera,
                                       TargetSize backBuffer) {
    // Clip coordinates run from -1 to 1 with y upwards, hence the flipped sign for y. On a 1920 x
    // 1080 back buffer, clip (0, 1) lands on (960, 0).
    const auto clip = platform::math::TransformCoord({vertex.x, vertex.y, vertex.z}, world * camera.view * camera.projection);
    return {(clip.x + 1.0f) * 0.5f * static_cast<float>(backBuffer.width),
            (1.0f - clip.y) * 0.5f * static_cast<float>(backBuffer.height)};
}

void WriteMarker(OverlayQuad& marker, float x, float y) {
    const auto vertices = marker.LockVertices();
    if (vertices.empty()) return;
    const float half = kMarkerSize * 0.5f;
    vertices[0] = {x - half, y + half, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
    vertices[1] = {x - half, y - half, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    vertices[2] = {x + half, y + half, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
    vertices[3] = {x + half, y - half, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
    marker.UnlockVertices();
}

// Alpha blended, no depth; the marker texture's colour, its alpha x the pulse in the texture factor.
void DrawMarkers(GfxDevice& device, const SceneCamera& camera, SimpleMesh<OutlineVertex>& quad, bool handles,
                 std::uint32_t alpha, const MarkerTextures& markers) {
    const auto corners = quad.LockVertices();
    if (corners.size() < 4) return;
    // The corners are copied so that the outline's buffer can be unlocked before anything is
    // drawn.
    const std::array<OutlineVertex, 4> points = {corners[0], corners[1], corners[2], corners[3]};
    quad.UnlockVertices();
    // The pulse goes into the top byte of the factor, so alpha must not exceed 255.
    ApplyDrawStates(device, {.blend = true,
                             .alphaOp = TextureOp::Modulate,
                             .alphaArg2 = TextureArg::TFactor,
                             .textureFactor = (alpha << 24) | 0xFFFFFFu});
    // Corner order of the handle pictures: top-left (vertex 1), top-right (3), bottom-right (2),
    // bottom-left (0).
    constexpr std::array<std::size_t, 4> kHandleCorners = {1, 3, 2, 0};
    const TargetSize backBuffer = BackBufferSize(&device, {1, 1});
    // One quad serves all four corners: it is rewritten, then drawn, before the next corner takes
    // it over.
    OverlayQuad marker;
    if (!marker.CreateVertices(device, 4, PrimitiveType::TriangleStrip, 2)) return;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t corner = handles ? kHandleCorners[i] : i;
        const auto [x, y] = ScreenPosition(points[corner], PictureSpace(quad, camera), camera, backBuffer);
        WriteMarker(marker, x, y);
        // Handle pictures follow the order of kHandleCorners, so i picks both the corner and its
        // picture; the last texture is the plain marker.
        device.SetTexture(0, markers[handles ? i : markers.size() - 1]);
        DrawMesh(device, marker);
    }
}

}  // namespace

void DrawSelectionMarkers(GfxDevice& device, const SceneCamera& camera, SimpleMesh<OutlineVertex>& quad, bool handles,
                          bool steady, const MarkerTextures& markers) {
    if (!quad.vertexBuffer) return;
    ApplyCameraTransforms(device, camera);
    device.SetTransform(TransformState::World, PictureSpace(quad, camera));
    // With handles the outline's interior stays unfilled.
    if (!handles) {
        ApplyDrawStates(device, {.blend = true,
                                 .colourArg1 = TextureArg::Diffuse,
                                 .alphaArg1 = TextureArg::Diffuse});
        DrawMesh(device, quad);
    }
    DrawMarkers(device, camera, quad, handles, MarkerAlpha(handles, steady), markers);
}

}  // namespace drawing
