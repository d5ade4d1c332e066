#include "generators/sprites/sprite_array.h"

#include <algorithm>

#include "generators/core/outline_quad.h"
#include "render/frame_context.h"
#include "render/layer_drawing.h"

namespace {

using platform::math::Vector3;

// Two triangles per sprite over its four vertices k..k+3: k, k+1, k+2 and k+2, k+1, k+3.
std::vector<std::uint16_t> SpriteIndices(std::uint32_t sprites) {
    std::vector<std::uint16_t> indices;
    indices.reserve(sprites * 6);
    for (std::uint32_t j = 0; j < sprites; ++j) {
        const auto k = static_cast<std::uint16_t>(4 * j);
        indices.insert(indices.end(), {k, static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 2),
                                       static_cast<std::uint16_t>(k + 2), static_cast<std::uint16_t>(k + 1),
                                       static_cast<std::uint16_t>(k + 3)});
    }
    return indices;
}

SpriteVertex Vertex(Vector3 position, std::uint32_t colour, float u, float v) {
    return {position.x, position.y, position.z, colour, u, v};
}

}  // namespace

SpriteArray::SpriteArray(std::unique_ptr<SpriteGenerator> copy, FrameContext& context)
    : device_(context.device), generator_(std::move(copy)) {
    generator_->AttachTo(context.placement);
    if (ResourceResolver* resources = context.resources) {
        const ResourceKey image = generator_->image.Key();
        AssignTextures(generator_->sequence == 1 ? resources->Animation(image) : resources->Pictures(image));
        if (!generator_->overlay.IsEmpty()) {
            const auto& overlay = resources->Pictures(generator_->overlay.Key());
            if (!overlay.Empty()) overlayTexture_ = overlay.textures.front();
        }
    }
    Bind(generator_->count,
         std::make_unique<ValueController<std::uint32_t, SpriteArray>>(&SpriteArray::Rebuild, *this),
         controls_);
}

SpriteArray::~SpriteArray() = default;

void SpriteArray::Rebuild(std::uint32_t sprites) {
    if (sprites == 0 || sprites > kMaxSprites) return;
    CreateMesh(sprites);
    sprites_.reserve(sprites);
    while (sprites_.size() < sprites) {
        sprites_.push_back(generator_->NewSprite(aspect));
        generator_->InitSprite(sprites_.back());
    }
}

bool SpriteArray::CreateMesh(std::uint32_t sprites) {
    using platform::gfx::PrimitiveType;
    ReleaseVertices();
    if (!device_ || !CreateVertices(*device_, 4 * sprites, PrimitiveType::TriangleList, 2 * sprites)) return false;
    return CreateIndices(*device_, SpriteIndices(sprites), 2 * sprites);
}

void SpriteArray::Update(FrameContext& context) {
    auto& generator = *generator_;
    if (vertexCount != 4ull * generator.count.Value()) return;
    generator.Tick(context.time);
    for (auto& sprite : sprites_) generator.UpdateSprite(sprite);
    const bool switched = Advance(generator.clock.now);
    if (generator.stepOnFrame.Value() != 0 && !switched) return;
    const auto vertices = LockVertices();
    if (vertices.empty()) return;
    WriteVertices(vertices);
    UnlockVertices();
}

void SpriteArray::StepStrip(float time) {
    const std::uint32_t frames = std::max(generator_->frameCount, 1u);
    if (1.0f / generator_->frameRate < time - stripTime_) {
        stripFrame_ = (stripFrame_ + 1) % frames;
        stripTime_ = time;
    } else if (stripTime_ > time) {
        stripTime_ = 0.0f;  // time went backwards
    }
}

void SpriteArray::WriteVertices(std::span<SpriteVertex> vertices) {
    const auto& generator = *generator_;
    const bool mirrorH = generator.mirrorH.Value() != 0;
    const bool mirrorV = generator.mirrorV.Value() != 0;
    float uLeft = mirrorH ? 1.0f : 0.0f;
    float uRight = mirrorH ? 0.0f : 1.0f;
    const float vTop = mirrorV ? 1.0f : 0.0f;
    const float vBottom = mirrorV ? 0.0f : 1.0f;
    if (generator.animate) {
        // One step per frame at most, so every sprite shows the same strip frame.
        StepStrip(generator.clock.lastTime);
        const float frames = static_cast<float>(std::max(generator.frameCount, 1u));
        uLeft = static_cast<float>(stripFrame_) / frames;
        uRight = static_cast<float>(stripFrame_ + 1) / frames;
    }
    const std::size_t written = std::min<std::size_t>(vertices.size() / 4, sprites_.size());
    for (std::size_t i = 0; i < written; ++i) {
        const SpriteState& s = sprites_[i];
        const Vector3 corner = s.position - s.halfWidth * s.right - s.halfHeight * s.up;
        const Vector3 across = 2.0f * s.halfWidth * s.right;
        const Vector3 down = 2.0f * s.halfHeight * s.up;
        SpriteVertex* quad = &vertices[4 * i];
        quad[0] = Vertex(corner + down, s.colour, uLeft, vBottom);
        quad[1] = Vertex(corner, s.colour, uLeft, vTop);
        quad[2] = Vertex(corner + down + across, s.colour, uRight, vBottom);
        quad[3] = Vertex(corner + across, s.colour, uRight, vTop);
    }
}

void SpriteArray::Render(FrameContext& context, LayerDrawing& layer) { layer.DrawSpriteArray(context, *this); }

void SpriteArray::RenderOutline(FrameContext& context, LayerDrawing& layer, std::int32_t mode) {
    DrawOutlineQuad(context, layer, generator_->GetScreenQuad(), outlineMode != 0, mode != 0);
}

void SpriteArray::SyncToLayer() { generator_->SyncPixelRect(); }

bool SpriteArray::HitTest(std::int32_t x, std::int32_t y) const { return generator_->HitTest(x, y); }
