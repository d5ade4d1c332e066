#pragma once
// The renderable of every sprite generator: a field of sprites in one vertex buffer (four
// vertices per sprite) and one index buffer (two triangles per sprite), drawn by the layer with
// one indexed draw, or two when an overlay picture is set.
//
// Each frame the array ticks its generator copy's clock, lets the copy move every sprite, steps
// the frame sequence on that clock and rewrites the vertices under a single lock. The mesh
// follows the copy's `count`: records beyond it are kept (and still move) but not drawn.

#include <cstdint>
#include <memory>
#include <vector>

#include "generators/sprites/animated_texture.h"
#include "render/renderable.h"
#include "generators/sprites/sprite_generator.h"
#include "render/mesh.h"

class SpriteArray final : public Renderable, public AnimatedTexture<SpriteMesh> {
public:
    // The most sprites one array holds: their vertices must be addressable by 16-bit indices.
    static constexpr std::uint32_t kMaxSprites = 65536 / 4;

    // Takes the generator copy, attaches it to the context's placement, loads its pictures and
    // builds the mesh (on the context's device) and the sprites for its count.
    SpriteArray(std::unique_ptr<SpriteGenerator> copy, FrameContext& context);
    ~SpriteArray() override;

    void Render(FrameContext& context, LayerDrawing& layer) override;
    void RenderOutline(FrameContext& context, LayerDrawing& layer, std::int32_t mode) override;
    void Update(FrameContext& context) override;
    void SyncToLayer() override;
    bool HitTest(std::int32_t x, std::int32_t y) const override;

    platform::gfx::TexturePtr OverlayTexture() const override { return overlayTexture_; }
    std::int32_t BlendMode() const override { return generator_->blend.Value(); }

    const SpriteGenerator& Generator() const { return *generator_; }
    SpriteGenerator& Generator() { return *generator_; }
    const std::vector<SpriteState>& Sprites() const { return sprites_; }
    std::vector<SpriteState>& Sprites() { return sprites_; }
    std::uint32_t StripFrame() const { return stripFrame_; }

    // Passed to the layer with outlines: 1 for objects that show their corner handles.
    std::int32_t outlineMode = 0;

private:
    // The count callback: a new mesh for `sprites` sprites and the records it lacks. A count of 0,
    // or more than kMaxSprites, leaves everything as it is.
    void Rebuild(std::uint32_t sprites);
    bool CreateMesh(std::uint32_t sprites);
    // Steps the side-by-side frame animation on real time (seconds) when its frame has passed.
    void StepStrip(float time);
    void WriteVertices(std::span<SpriteVertex> vertices);

    platform::gfx::GfxDevice* device_;  // the mesh's; none builds no mesh
    std::unique_ptr<SpriteGenerator> generator_;
    ControllerOwner controls_;  // declared after the copy: its controllers go first
    std::vector<SpriteState> sprites_;
    platform::gfx::TexturePtr overlayTexture_;
    std::uint32_t stripFrame_ = 0;
    float stripTime_ = 0.0f;  // frame time of the last strip step, seconds
};
