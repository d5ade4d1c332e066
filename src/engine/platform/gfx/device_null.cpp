#include "platform/gfx/device_null.h"

#include <cstring>
#include <utility>

#include "platform/gfx/buffer_base.h"
#include "platform/gfx/texture_base.h"

namespace platform::gfx {
namespace {

// The largest texture side, as on the OpenGL device.
constexpr std::uint32_t kNullMaxTextureSize = 8192;

}  // namespace

bool NullProgram::SetFloat(std::string_view name, float value) {
    return SetFloats(name, std::span<const float>(&value, 1));
}

bool NullProgram::SetFloats(std::string_view name, std::span<const float> values) {
    if (name.empty() || values.empty()) return false;
    uniforms_[std::string(name)] = std::vector<float>(values.begin(), values.end());
    return true;
}

bool NullProgram::SetMatrix(std::string_view name, const math::Matrix4& matrix) {
    return SetFloats(name, std::span<const float>(matrix.Data(), 16));
}

std::optional<std::vector<float>> NullProgram::Uniform(const std::string& name) const {
    const auto found = uniforms_.find(name);
    if (found == uniforms_.end()) return std::nullopt;
    return found->second;
}

NullGfxDevice::NullGfxDevice(std::uint32_t width, std::uint32_t height, Format backBufferFormat, ShareGroupPtr group)
    : DeviceCommon(kNullMaxTextureSize, backBufferFormat, std::move(group)) {
    RecreateBackBuffer(width, height);
}

DeviceCaps NullGfxDevice::Caps() const { return {true, kMaxTextureStages, kNullMaxTextureSize}; }

TexturePtr NullGfxDevice::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, Usage usage,
                                        Format format, Pool pool) {
    const TextureParams params{width, height, levels, usage, format, pool};
    if (TextureParamsProblem(params, maxTextureSize_) != nullptr) return nullptr;
    return std::make_shared<TextureBase>(registry_, params, true);
}

VertexBufferPtr NullGfxDevice::MakeVertexBuffer(const BufferDesc& desc) {
    return std::make_shared<VertexBufferBase>(registry_, desc);
}

IndexBufferPtr NullGfxDevice::MakeIndexBuffer(const BufferDesc& desc) {
    return std::make_shared<IndexBufferBase>(registry_, desc);
}

ProgramPtr NullGfxDevice::CreateProgram(std::string_view, std::string_view fragmentSource, std::string& error) {
    if (fragmentSource.empty()) {
        error = "a program needs a fragment source";
        return nullptr;
    }
    return std::make_shared<NullProgram>(registry_.get());
}

bool NullGfxDevice::Clear(ClearFlags flags, std::uint32_t argb, float, std::uint32_t) {
    if (!ClearAllowed(flags)) return false;
    if (!HasFlag(flags, ClearFlags::Target)) return true;
    TextureBase& texture = *currentTarget_->Texture();
    const std::uint32_t level = currentTarget_->Level();
    std::span<std::uint8_t> bytes = texture.LevelBytes(level);
    const ColorValue color = ColorValue::FromArgb(argb);
    std::uint8_t texel[4];
    EncodeTexel(texture.TexelFormat(), Texel{color.r, color.g, color.b, color.a}, texel);
    const std::uint32_t size = BytesPerPixel(texture.TexelFormat());
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) std::memcpy(bytes.data() + at, texel, size);
    return true;
}

bool NullGfxDevice::BeginScene() {
    if (!DeviceCommon::BeginScene()) return false;
    draws_.clear();
    return true;
}

bool NullGfxDevice::Present() {
    if (inScene_) return false;
    ++presents_;
    return true;
}

bool NullGfxDevice::AcceptsProgram(const GfxProgram& program) const {
    const auto* own = dynamic_cast<const NullProgram*>(&program);
    return own != nullptr && Accepts(own->Registry());
}

bool NullGfxDevice::FetchPixels(const Surface& surface, std::vector<std::uint8_t>& bytes) {
    const std::span<const std::uint8_t> level = std::as_const(*surface.Texture()).LevelBytes(surface.Level());
    bytes.assign(level.begin(), level.end());
    return !bytes.empty();
}

bool NullGfxDevice::RecreateBackBuffer(std::uint32_t width, std::uint32_t height) {
    const TextureParams params{width, height, 1, Usage::RenderTarget, backBufferFormat_, Pool::Managed};
    auto texture = std::make_shared<TextureBase>(registry_, params, true);
    InstallBackBuffer(Surface::BackBuffer(std::move(texture)), Surface::DepthStencil(registry_, width, height));
    return true;
}

void NullGfxDevice::ExecuteDraw(const DrawCall& call) {
    DrawRecord record;
    record.type = call.type;
    record.indexed = call.indexed;
    record.first = call.first;
    record.count = call.count;
    record.baseVertex = call.baseVertex;
    record.primitives = call.primitives;
    record.fvf = state_.GetFvf();
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        record.textures[stage] = state_.Texture(stage).get();
        for (std::size_t s = 0; s < record.stageStates[stage].size(); ++s) {
            record.stageStates[stage][s] = state_.Stage(stage, static_cast<StageState>(s));
        }
    }
    for (std::size_t s = 0; s < record.renderStates.size(); ++s) {
        record.renderStates[s] = state_.Render(static_cast<RenderState>(s));
    }
    record.scissor = state_.Scissor();
    record.target = currentTarget_.get();
    record.program = state_.Program().get();
    record.world = state_.Transform(TransformState::World);
    record.view = state_.Transform(TransformState::View);
    record.projection = state_.Transform(TransformState::Projection);
    draws_.push_back(record);
    state_.ClearDirty(kDirtyAll);
}

}  // namespace platform::gfx
