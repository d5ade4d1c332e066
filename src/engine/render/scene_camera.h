#pragma once
// The camera of the layer on show: where its picture pixels land on the target, and the
// transforms everything drawn in picture pixels uses (world = own matrix x picture matrix).
// Written by the layer's camera set-up; read by every drawing service.

#include "render/picture_fit.h"
#include "platform/gfx/device.h"
#include "platform/math/matrix4.h"

struct SceneCamera {
    platform::math::Matrix4 pictureMatrix = platform::math::Matrix4::Identity();
    platform::math::Matrix4 world = platform::math::Matrix4::Identity();  // always identity
    platform::math::Matrix4 view = platform::math::Matrix4::Identity();
    platform::math::Matrix4 projection = platform::math::Matrix4::Identity();
};

// Sets up `camera` for a target of `target` size: one unit is one target pixel, origin top-left,
// y down, depth -5000..5000; the picture matrix from `onBackBuffer` (PictureMatrix). Also sets the
// device's world, view and projection transforms when there is a device.
void SetUpCamera(SceneCamera& camera, platform::gfx::GfxDevice* device, TargetSize target,
                 const PictureRectangle& onBackBuffer, TargetSize backBuffer, std::uint32_t pictureWidth,
                 std::uint32_t pictureHeight, bool stretch);

// World = identity, then the camera's view and projection, on the device.
void ApplyCameraTransforms(platform::gfx::GfxDevice& device, const SceneCamera& camera);
