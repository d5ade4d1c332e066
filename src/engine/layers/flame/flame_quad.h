#pragma once
// The flame of the flame layer: a quad across the whole picture width over the lower 65 % of its
// height (lowered by half a percent of the height per step of lift), showing the flame band from
// its top edge (v = 0) down to v = 0.95. Through the flame program (flame_program.h) three
// scrolling copies of the noise picture perturb where the band is sampled, most at the tips.

#include <cstdint>

#include "params/resource_link.h"
#include "platform/gfx/device.h"
#include "render/frame_context.h"
#include "render/mesh.h"
#include "render/scene_camera.h"

// The flame's top and bottom edges, in picture pixels.
struct FlameExtent {
    float top = 0.0f;
    float bottom = 0.0f;
};

// Over a picture `height` pixels high, lowered by `lift` half-percent steps.
FlameExtent FlameExtentFor(float height, std::uint32_t lift);

class FlameQuad : public SimpleMesh<PictureVertex> {
public:
    static constexpr std::int32_t kFlamePicture = 7;  // of the shared library
    static constexpr std::int32_t kNoisePicture = 8;

    // Loads both pictures and makes the vertex buffer, covering an 800 x 600 picture until Layout.
    void Create(FrameContext& context);
    // Lays the quad over a width x height picture (pixels).
    void Layout(std::uint32_t width, std::uint32_t height, std::uint32_t lift);
    // Draws over the picture the camera shows, blended by source alpha: through `program` with the
    // band on stage 0 (clamped) and the noise on stages 1 to 3 (wrapped). Without a program or a
    // noise picture the band is drawn unperturbed; without the band nothing is drawn.
    void Draw(platform::gfx::GfxDevice& device, const SceneCamera& camera, const platform::gfx::ProgramPtr& program);

    PictureLink flameLink{kFlamePicture, u"common_res.dll"};
    PictureLink noiseLink{kNoisePicture, u"common_res.dll"};
    platform::gfx::TexturePtr flameTexture;  // null when the picture did not load
    platform::gfx::TexturePtr noiseTexture;  // null when the picture did not load

private:
    void WriteCorners(float left, float top, float right, float bottom);
};
