#pragma once
// What a slide's layer and renderables need to prepare, move and draw themselves, passed to them
// explicitly: the device, the document's resources, where the layer on show has put its picture,
// the camera that maps picture pixels onto the target, and the frame time.
//
// The player owns one context for the whole show. The layer on show writes `placement` and
// `camera` whenever it is resized or changes its camera, and every renderable reads them in the
// same frame; the slide show sets `time` before each update.

#include "document/resource_resolver.h"
#include "platform/gfx/device.h"
#include "render/picture_placement.h"
#include "render/scene_camera.h"

struct FrameContext {
    platform::gfx::GfxDevice* device = nullptr;  // none: nothing is made or drawn
    ResourceResolver* resources = nullptr;       // none: every link resolves to nothing
    PicturePlacement placement;
    SceneCamera camera;
    float time = 0.0f;  // seconds on the host's clock
};
