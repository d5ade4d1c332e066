#include "platform/gfx/device_common.h"

#include <algorithm>

#include "platform/gfx/buffer_base.h"
#include "platform/gfx/surface_copy.h"

namespace platform::gfx {

std::uint64_t VerticesFor(PrimitiveType type, std::uint32_t primitives) {
    if (primitives == 0) return 0;
    return type == PrimitiveType::TriangleList ? std::uint64_t{primitives} * 3 : std::uint64_t{primitives} + 2;
}

DeviceCommon::DeviceCommon(std::uint32_t maxTextureSize, Format backBufferFormat, ShareGroupPtr group)
    : registry_(std::make_shared<ResourceRegistry>(group ? std::move(group) : std::make_shared<const ShareGroup>())),
      maxTextureSize_(maxTextureSize),
      backBufferFormat_(backBufferFormat) {}

ShareGroupPtr DeviceCommon::Group() const { return registry_->Group(); }

bool DeviceCommon::CanCreateTexture(Format format, Usage usage) const {
    const TextureParams params{1, 1, 1, usage, format, HasFlag(usage, Usage::RenderTarget) ? Pool::Default : Pool::Managed};
    return TextureParamsProblem(params, maxTextureSize_) == nullptr;
}

VertexBufferPtr DeviceCommon::CreateVertexBuffer(std::uint32_t bytes, Usage usage, Fvf fvf, Pool pool) {
    if (bytes == 0 || bytes > kMaxBufferBytes) return nullptr;
    return MakeVertexBuffer(BufferDesc{bytes, usage, pool, fvf});
}

IndexBufferPtr DeviceCommon::CreateIndexBuffer(std::uint32_t bytes, Usage usage, Pool pool) {
    if (bytes < 2 || bytes > kMaxBufferBytes) return nullptr;
    return MakeIndexBuffer(BufferDesc{bytes, usage, pool, Fvf::None});
}

void DeviceCommon::InstallBackBuffer(std::shared_ptr<Surface> backBuffer, std::shared_ptr<Surface> depthStencil) {
    backBuffer_ = std::move(backBuffer);
    depthStencil_ = std::move(depthStencil);
    currentTarget_ = backBuffer_;
    currentDepth_ = depthStencil_;
    TargetsChanged();
}

Surface* DeviceCommon::OwnSurface(const SurfacePtr& surface) const {
    auto* own = dynamic_cast<Surface*>(surface.get());
    return own != nullptr && Accepts(own->Registry()) ? own : nullptr;
}

BackBufferDesc DeviceCommon::GetBackBufferDesc() const {
    const SurfaceDesc desc = backBuffer_ ? backBuffer_->Desc() : SurfaceDesc{};
    return {desc.width, desc.height, backBufferFormat_};
}

SurfacePtr DeviceCommon::GetRenderTarget(std::uint32_t index) {
    return index == 0 ? currentTarget_ : nullptr;
}

bool DeviceCommon::SetRenderTarget(std::uint32_t index, const SurfacePtr& surface) {
    Surface* own = OwnSurface(surface);
    if (index != 0 || own == nullptr || !own->IsColorTarget()) return false;
    if (own == currentTarget_.get()) return true;
    currentTarget_ = std::static_pointer_cast<Surface>(surface);
    TargetsChanged();
    return true;
}

bool DeviceCommon::SetDepthStencilSurface(const SurfacePtr& surface) {
    std::shared_ptr<Surface> depth;
    if (surface) {
        Surface* own = OwnSurface(surface);
        if (own == nullptr || own->SurfaceKind() != Surface::Kind::DepthStencil) return false;
        depth = std::static_pointer_cast<Surface>(surface);
    }
    if (depth == currentDepth_) return true;
    currentDepth_ = std::move(depth);
    TargetsChanged();
    return true;
}

bool DeviceCommon::ClearAllowed(ClearFlags flags) const {
    const auto bits = static_cast<std::uint32_t>(flags);
    if (bits == 0 || (bits & ~7u) != 0) return false;
    const bool wantsDepth = HasFlag(flags, ClearFlags::ZBuffer) || HasFlag(flags, ClearFlags::Stencil);
    return !wantsDepth || currentDepth_ != nullptr;
}

bool DeviceCommon::BeginScene() {
    if (inScene_) return false;
    inScene_ = true;
    return true;
}

bool DeviceCommon::EndScene() {
    if (!inScene_) return false;
    inScene_ = false;
    return true;
}

bool DeviceCommon::CopySurface(const SurfacePtr& destination, const SurfacePtr& source, CopyFilter filter) {
    Surface* to = OwnSurface(destination);
    Surface* from = OwnSurface(source);
    if (to == nullptr || from == nullptr || to->SurfaceKind() != Surface::Kind::TextureLevel ||
        from->Texture() == nullptr) {
        return false;
    }
    std::vector<std::uint8_t> sourceBytes;
    if (!FetchPixels(*from, sourceBytes)) return false;
    const SurfaceDesc in = from->Desc();
    const ConstPixels sourcePixels{sourceBytes.data(), in.width, in.height, in.width * BytesPerPixel(in.format),
                                   in.format};

    TextureBase& texture = *to->Texture();
    const std::uint32_t level = to->Level();
    std::vector<std::uint8_t> scratch;
    std::span<std::uint8_t> target = texture.LevelBytes(level);
    if (target.empty()) {
        scratch.resize(static_cast<std::size_t>(texture.LevelPitch(level)) * texture.LevelHeight(level));
        target = scratch;
    }
    const MutablePixels destinationPixels{target.data(), texture.LevelWidth(level), texture.LevelHeight(level),
                                          texture.LevelPitch(level), texture.TexelFormat()};
    if (!CopyPixels(sourcePixels, destinationPixels, filter)) return false;
    texture.LevelWritten(level, target);
    return true;
}

namespace {

void ToRgba(Format format, const std::vector<std::uint8_t>& bytes, std::size_t pixels, std::vector<std::uint8_t>& rgba) {
    rgba.resize(pixels * 4);
    const std::uint32_t size = BytesPerPixel(format);
    const bool bgra = format == Format::A8R8G8B8 || format == Format::X8R8G8B8;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* in = bytes.data() + i * size;
        std::uint8_t* out = rgba.data() + i * 4;
        if (bgra) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = format == Format::A8R8G8B8 ? in[3] : 0xFF;
            continue;
        }
        const Texel texel = DecodeTexel(format, in);
        for (int c = 0; c < 4; ++c) {
            out[c] = static_cast<std::uint8_t>(std::clamp(texel[c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
}

}  // namespace

bool DeviceCommon::ReadSurfacePixels(const SurfacePtr& surface, std::vector<std::uint8_t>& rgba) {
    Surface* own = OwnSurface(surface);
    if (own == nullptr || own->Texture() == nullptr) return false;
    std::vector<std::uint8_t> bytes;
    if (!FetchPixels(*own, bytes)) return false;
    const SurfaceDesc desc = own->Desc();
    ToRgba(desc.format, bytes, static_cast<std::size_t>(desc.width) * desc.height, rgba);
    return true;
}

bool DeviceCommon::Reset(std::uint32_t width, std::uint32_t height) {
    if (inScene_ || width == 0 || height == 0 || width > maxTextureSize_ || height > maxTextureSize_) return false;
    if (registry_->LiveDefaultPoolResources() != 0) return false;
    state_.ResetToDefaults();
    return RecreateBackBuffer(width, height);
}

StateValue DeviceCommon::GetRenderState(RenderState state) const {
    if (state >= RenderState::Count) return StateValue::FromBits(0);
    return StateValue::FromBits(state_.Render(state));
}

bool DeviceCommon::SetTextureStageState(std::uint32_t stage, StageState state, StateValue value) {
    return state_.SetStage(stage, state, value);
}

StateValue DeviceCommon::GetTextureStageState(std::uint32_t stage, StageState state) const {
    if (stage >= kMaxTextureStages || state >= StageState::Count) return StateValue::FromBits(0);
    return StateValue::FromBits(state_.Stage(stage, state));
}

bool DeviceCommon::SetSamplerState(std::uint32_t sampler, SamplerState state, StateValue value) {
    return state_.SetSampler(sampler, state, value);
}

StateValue DeviceCommon::GetSamplerState(std::uint32_t sampler, SamplerState state) const {
    if (sampler >= kMaxTextureStages || state >= SamplerState::Count) return StateValue::FromBits(0);
    return StateValue::FromBits(state_.Sampler(sampler, state));
}

bool DeviceCommon::SetTransform(TransformState state, const math::Matrix4& matrix) {
    return state_.SetTransform(state, matrix);
}

math::Matrix4 DeviceCommon::GetTransform(TransformState state) const {
    if (state >= TransformState::Count) return math::Matrix4::Identity();
    return state_.Transform(state);
}

bool DeviceCommon::SetMaterial(const Material& material) {
    state_.SetMaterial(material);
    return true;
}

bool DeviceCommon::SetLight(std::uint32_t index, const Light& light) {
    if (index != 0) return false;
    state_.SetLight(light);
    return true;
}

bool DeviceCommon::LightEnable(std::uint32_t index, bool enable) {
    if (index != 0) return false;
    state_.EnableLight(enable);
    return true;
}

bool DeviceCommon::SetTexture(std::uint32_t stage, const TexturePtr& texture) {
    if (stage >= kMaxTextureStages) return false;
    auto* base = dynamic_cast<TextureBase*>(texture.get());
    if (texture && (base == nullptr || !Accepts(base->Registry()))) return false;
    state_.SetTexture(stage, texture, base);
    return true;
}

TexturePtr DeviceCommon::GetTexture(std::uint32_t stage) const {
    return stage < kMaxTextureStages ? state_.Texture(stage) : nullptr;
}

bool DeviceCommon::SetStreamSource(std::uint32_t stream, const VertexBufferPtr& buffer, std::uint32_t offset,
                                   std::uint32_t stride) {
    if (stream != 0) return false;
    auto* base = dynamic_cast<VertexBufferBase*>(buffer.get());
    if (buffer && (base == nullptr || !Accepts(base->Registry()) || stride == 0)) return false;
    state_.SetStream(buffer, base, offset, stride);
    return true;
}

bool DeviceCommon::SetIndices(const IndexBufferPtr& buffer) {
    auto* base = dynamic_cast<IndexBufferBase*>(buffer.get());
    if (buffer && (base == nullptr || !Accepts(base->Registry()))) return false;
    state_.SetIndices(buffer, base);
    return true;
}

bool DeviceCommon::SetProgram(const ProgramPtr& program) {
    if (program && !AcceptsProgram(*program)) return false;
    state_.SetProgram(program);
    return true;
}

bool DeviceCommon::DrawableState() const {
    return inScene_ && state_.Layout().size != 0 && state_.StreamBuffer() != nullptr &&
           state_.StreamStride() >= state_.Layout().size;
}

bool DeviceCommon::StreamHolds(std::uint64_t lastVertex) const {
    const std::uint64_t end =
        std::uint64_t{state_.StreamOffset()} + lastVertex * state_.StreamStride() + state_.Layout().size;
    return end <= state_.StreamBuffer()->Desc().size;
}

bool DeviceCommon::IndicesFit(std::int32_t baseVertex, std::uint32_t startIndex, std::uint32_t count) const {
    const IndexBufferBase* indices = state_.Indices();
    if (indices == nullptr || baseVertex < 0) return false;
    if (std::uint64_t{startIndex} + count > indices->IndexCount()) return false;
    const auto base = static_cast<std::uint64_t>(baseVertex);
    if (StreamHolds(base + indices->MaxIndex(0, indices->IndexCount()))) return true;
    return StreamHolds(base + indices->MaxIndex(startIndex, count));
}

void DeviceCommon::Execute(const DrawCall& call) {
    ExecuteDraw(call);
    ++stats_.drawCalls;
    stats_.primitives += call.primitives;
}

bool DeviceCommon::DrawPrimitive(PrimitiveType type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    const std::uint64_t count = VerticesFor(type, primitiveCount);
    if (!DrawableState() || count == 0 || !StreamHolds(std::uint64_t{startVertex} + count - 1)) return false;
    Execute({type, false, startVertex, static_cast<std::uint32_t>(count), 0, primitiveCount});
    return true;
}

bool DeviceCommon::DrawIndexedPrimitive(PrimitiveType type, std::int32_t baseVertexIndex, std::uint32_t,
                                        std::uint32_t, std::uint32_t startIndex, std::uint32_t primitiveCount) {
    const std::uint64_t count = VerticesFor(type, primitiveCount);
    if (!DrawableState() || count == 0 || count > 0xFFFFFFFFu) return false;
    if (!IndicesFit(baseVertexIndex, startIndex, static_cast<std::uint32_t>(count))) return false;
    Execute({type, true, startIndex, static_cast<std::uint32_t>(count), baseVertexIndex, primitiveCount});
    return true;
}

DeviceStats DeviceCommon::Stats() const {
    DeviceStats stats = stats_;
    stats.liveDefaultPoolResources = registry_->LiveDefaultPoolResources();
    return stats;
}

}  // namespace platform::gfx
