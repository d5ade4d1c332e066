#pragma once
// The outline of a selected generator's objects, for authoring tools (the player never draws
// one): the generator's outline corners filled in translucent black and handed to the layer's
// selection markers.

#include <array>
#include <cstdint>

#include "render/picture_placement.h"

struct FrameContext;
class LayerDrawing;

// `corners` in picture pixels, in strip order: (left, bottom), (left, top), (right, bottom),
// (right, top). `handles` asks for one handle per corner, `steady` stops the pulsing. Nothing is
// drawn without a device.
void DrawOutlineQuad(FrameContext& context, LayerDrawing& layer, const std::array<PlacementVertex, 4>& corners,
                     bool handles, bool steady);
