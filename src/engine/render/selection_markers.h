#pragma once
// Corner markers of a selected object, for authoring tools; the player never draws them. The
// object's outline quad (picture pixels) is filled with its own vertex colours unless `handles`,
// then a pulsing marker sits on each corner: the plain marker picture on all four, or one handle
// picture per corner. Markers are screen squares of kMarkerSize pixels.

#include <array>
#include <cstdint>

#include "render/mesh.h"
#include "render/scene_camera.h"

namespace drawing {

inline constexpr float kMarkerSize = 60.0f;  // pixels, the side of one corner marker
// The program's own pictures of the markers: the top-left, top-right, bottom-right and
// bottom-left corner handles, and the plain corner marker.
inline constexpr std::array<std::int32_t, 5> kMarkerPictures = {54, 55, 56, 57, 61};
using MarkerTextures = std::array<platform::gfx::TexturePtr, kMarkerPictures.size()>;

// `steady` stops the pulsing of the handles.
void DrawSelectionMarkers(platform::gfx::GfxDevice& device, const SceneCamera& camera,
                          SimpleMesh<OutlineVertex>& quad, bool handles, bool steady, const MarkerTextures& markers);

}  // namespace drawing
