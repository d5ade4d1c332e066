/*
 * Fills the camera's matrices from the target size and the picture's rectangle, and passes world,
 * view and projection to the device; the picture matrix is left for callers to multiply in.
 */
#include "render/scene_camera.h"

using platform::gfx::TransformState;
using namespace platform::math;

void SetUpCamera(SceneCamera& camera, platform::gfx::GfxDevice* device, TargetSize target,
                 const PictureRectangle& onBackBuffer, TargetSize backBuffer, std::uint32_t pictureWidth,
                 std::uint32_t pictureHeight, bool stretch) {
    camera.world = Matrix4::Identity();
    camera.view = LookAtLH({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    // Passing the height as bottom and 0 as top turns y downwards, so that target pixel (0, 0) is
    // the top-left corner.
    camera.projection = OrthoOffCenterLH(0.0f, static_cast<float>(target.width), static_cast<float>(target.height),
                                         0.0f, -5000.0f, 5000.0f);
    camera.pictureMatrix = PictureMatrix(target, onBackBuffer, backBuffer, pictureWidth, pictureHeight, stretch);
    // Without a device the matrices are still computed, and can be applied later.
    if (device != nullptr) ApplyCameraTransforms(*device, camera);
}

void ApplyCameraTransforms(platform::gfx::GfxDevice& device, const SceneCamera& camera) {
    device.SetTransform(TransformState::World, camera.world);
    device.SetTransform(TransformState::View, camera.view);
    device.SetTransform(TransformState::Projection, camera.projection);
}
