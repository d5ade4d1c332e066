#include "platform/gfx/device_state.h"

#include <bit>
#include <optional>

namespace platform::gfx {
namespace {

// What each state accepts.
enum class Family : std::uint8_t {
    Bool,
    Color,      // any 32-bit value
    WriteMask,  // ColorWrite bits
    Float,
    Blend,
    Cull,
    Compare,
    Shade,
    ColorOp,
    AlphaOp,
    Arg,
    TexCoordSource,
    TextureTransform,
    Filter,
    Address,
};

struct StateInfo {
    Family family;
    std::uint32_t dirty;  // groups to refresh when it changes (0: no effect on drawing)
};

constexpr StateInfo kRenderInfo[] = {
    {Family::Bool, kDirtyDepth},                // ZEnable
    {Family::Bool, kDirtyDepth},                // ZWriteEnable
    {Family::Compare, kDirtyDepth},             // ZFunc
    {Family::Bool, kDirtyBlend},                // AlphaBlendEnable
    {Family::Blend, kDirtyBlend},               // SrcBlend
    {Family::Blend, kDirtyBlend},               // DestBlend
    {Family::Cull, kDirtyCull},                 // CullMode
    {Family::Bool, kDirtyPipeline},             // Lighting
    {Family::Bool, kDirtyPipeline},             // SpecularEnable
    {Family::Color, kDirtyLightValues},         // Ambient
    {Family::WriteMask, kDirtyColorMask},       // ColorWriteEnable
    {Family::Color, kDirtyTextureFactor},       // TextureFactor
    {Family::Bool, 0},                          // DitherEnable
    {Family::Shade, 0},                         // ShadeMode
    {Family::Bool, kDirtyScissor},              // ScissorTestEnable
};
static_assert(std::size(kRenderInfo) == static_cast<std::size_t>(RenderState::Count));

constexpr StateInfo kStageInfo[] = {
    {Family::ColorOp, kDirtyPipeline},           // ColorOp
    {Family::Arg, kDirtyPipeline},               // ColorArg1
    {Family::Arg, kDirtyPipeline},               // ColorArg2
    {Family::AlphaOp, kDirtyPipeline},           // AlphaOp
    {Family::Arg, kDirtyPipeline},               // AlphaArg1
    {Family::Arg, kDirtyPipeline},               // AlphaArg2
    {Family::Float, kDirtyBumpMatrices},         // BumpEnvMat00
    {Family::Float, kDirtyBumpMatrices},         // BumpEnvMat01
    {Family::Float, kDirtyBumpMatrices},         // BumpEnvMat10
    {Family::Float, kDirtyBumpMatrices},         // BumpEnvMat11
    {Family::Float, 0},                          // BumpEnvLScale
    {Family::Float, 0},                          // BumpEnvLOffset
    {Family::TexCoordSource, kDirtyPipeline},    // TexCoordIndex
    {Family::TextureTransform, kDirtyPipeline},  // TextureTransformFlags
};
static_assert(std::size(kStageInfo) == static_cast<std::size_t>(StageState::Count));

constexpr Family kSamplerFamily[] = {
    Family::Filter,   // MinFilter
    Family::Filter,   // MagFilter
    Family::Filter,   // MipFilter
    Family::Address,  // AddressU
    Family::Address,  // AddressV
};
static_assert(std::size(kSamplerFamily) == static_cast<std::size_t>(SamplerState::Count));

// The value kind that names this family's values, where there is one.
std::optional<ValueKind> NamingKind(Family family) {
    switch (family) {
        case Family::Bool: return ValueKind::Bool;
        case Family::Float: return ValueKind::Float;
        case Family::Blend: return ValueKind::Blend;
        case Family::Cull: return ValueKind::Cull;
        case Family::Compare: return ValueKind::Compare;
        case Family::Shade: return ValueKind::Shade;
        case Family::ColorOp:
        case Family::AlphaOp: return ValueKind::TextureOp;
        case Family::Arg: return ValueKind::TextureArg;
        case Family::TexCoordSource: return ValueKind::TexCoordSource;
        case Family::TextureTransform: return ValueKind::TextureTransform;
        case Family::Filter: return ValueKind::Filter;
        case Family::Address: return ValueKind::Address;
        case Family::Color:
        case Family::WriteMask: break;
    }
    return std::nullopt;
}

bool InRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

bool ValidBits(Family family, std::uint32_t bits) {
    switch (family) {
        case Family::Bool:
        case Family::Color:
        case Family::Float: return true;
        case Family::WriteMask: return bits <= kColorWriteAll;
        case Family::Blend: return InRange(bits, 1, 10);
        case Family::Cull: return InRange(bits, 1, 3);
        case Family::Compare: return InRange(bits, 1, 8);
        case Family::Shade: return InRange(bits, 1, 3);
        case Family::ColorOp: return InRange(bits, 1, static_cast<std::uint32_t>(TextureOp::BumpEnvMap));
        case Family::AlphaOp: return InRange(bits, 1, static_cast<std::uint32_t>(TextureOp::Add));
        case Family::Arg: return bits <= static_cast<std::uint32_t>(TextureArg::TFactor);
        case Family::TexCoordSource: {
            const TexCoordSource source = TexCoordSource::FromBits(bits);
            const bool knownGen = source.gen == TexCoordGen::PassThrough || source.gen == TexCoordGen::CameraSpacePosition;
            return knownGen && source.index < kMaxTexCoordSets;
        }
        case Family::TextureTransform: {
            const std::uint32_t count = bits & 0xFF;
            return count <= 4 && (bits & ~0x1FFu) == 0;
        }
        case Family::Filter: return bits <= static_cast<std::uint32_t>(TextureFilter::Linear);
        case Family::Address: return InRange(bits, 1, 3);
    }
    return false;
}

// The stored form of `value` for a state of `family`, or nullopt when it does not belong there.
std::optional<std::uint32_t> Normalise(Family family, StateValue value) {
    const ValueKind kind = value.Kind();
    const std::optional<ValueKind> naming = NamingKind(family);
    const bool number = kind == ValueKind::Integer || kind == ValueKind::Bits;
    if (!number && kind != naming) return std::nullopt;
    std::uint32_t bits = value.Bits();
    if (family == Family::Bool) bits = bits != 0 ? 1u : 0u;
    if (family == Family::Float && kind == ValueKind::Integer) {
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(static_cast<std::int32_t>(bits)));
    }
    if (!ValidBits(family, bits)) return std::nullopt;
    return bits;
}

constexpr std::uint32_t Bits(auto value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void DeviceState::ResetToDefaults() {
    render_[StateIndex(RenderState::ZEnable)] = 1;
    render_[StateIndex(RenderState::ZWriteEnable)] = 1;
    render_[StateIndex(RenderState::ZFunc)] = Bits(CompareFunc::LessEqual);
    render_[StateIndex(RenderState::AlphaBlendEnable)] = 0;
    render_[StateIndex(RenderState::SrcBlend)] = Bits(Blend::One);
    render_[StateIndex(RenderState::DestBlend)] = Bits(Blend::Zero);
    render_[StateIndex(RenderState::CullMode)] = Bits(Cull::CCW);
    render_[StateIndex(RenderState::Lighting)] = 1;
    render_[StateIndex(RenderState::SpecularEnable)] = 0;
    render_[StateIndex(RenderState::Ambient)] = 0;
    render_[StateIndex(RenderState::ColorWriteEnable)] = kColorWriteAll;
    render_[StateIndex(RenderState::TextureFactor)] = 0xFFFFFFFFu;
    render_[StateIndex(RenderState::DitherEnable)] = 0;
    render_[StateIndex(RenderState::ShadeMode)] = Bits(ShadeMode::Gouraud);
    render_[StateIndex(RenderState::ScissorTestEnable)] = 0;
    scissor_ = {};

    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        auto& values = stages_[stage];
        values.fill(0);
        values[StateIndex(StageState::ColorOp)] = Bits(stage == 0 ? TextureOp::Modulate : TextureOp::Disable);
        values[StateIndex(StageState::AlphaOp)] = Bits(stage == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
        values[StateIndex(StageState::ColorArg1)] = Bits(TextureArg::Texture);
        values[StateIndex(StageState::ColorArg2)] = Bits(TextureArg::Current);
        values[StateIndex(StageState::AlphaArg1)] = Bits(TextureArg::Texture);
        values[StateIndex(StageState::AlphaArg2)] = Bits(TextureArg::Current);
        values[StateIndex(StageState::TexCoordIndex)] = TexCoordSource{stage}.Bits();
        values[StateIndex(StageState::TextureTransformFlags)] = Bits(TextureTransform::Disable);

        auto& sampler = samplers_[stage];
        sampler[StateIndex(SamplerState::MinFilter)] = Bits(TextureFilter::Point);
        sampler[StateIndex(SamplerState::MagFilter)] = Bits(TextureFilter::Point);
        sampler[StateIndex(SamplerState::MipFilter)] = Bits(TextureFilter::None);
        sampler[StateIndex(SamplerState::AddressU)] = Bits(TextureAddress::Wrap);
        sampler[StateIndex(SamplerState::AddressV)] = Bits(TextureAddress::Wrap);
    }

    transforms_.fill(math::Matrix4::Identity());
    material_ = {};
    light_ = {};
    lightEnabled_ = false;
    textures_.fill(nullptr);
    textureObjects_.fill(nullptr);
    fvf_ = Fvf::None;
    layout_ = {};
    stream_.reset();
    streamObject_ = nullptr;
    streamOffset_ = 0;
    streamStride_ = 0;
    indices_.reset();
    indexObject_ = nullptr;
    program_.reset();
    dirty_ = kDirtyAll;
}

bool DeviceState::SetRender(RenderState state, StateValue value) {
    if (StateIndex(state) >= render_.size()) return false;
    const StateInfo& info = kRenderInfo[StateIndex(state)];
    const std::optional<std::uint32_t> bits = Normalise(info.family, value);
    if (!bits) return false;
    std::uint32_t& slot = render_[StateIndex(state)];
    if (slot != *bits) {
        slot = *bits;
        MarkDirty(info.dirty);
    }
    return true;
}

bool DeviceState::SetScissorRect(const ScissorRect& rect) {
    if (rect.left < 0 || rect.top < 0 || rect.right < rect.left || rect.bottom < rect.top) return false;
    if (rect != scissor_) {
        scissor_ = rect;
        MarkDirty(kDirtyScissor);
    }
    return true;
}

bool DeviceState::SetStage(std::uint32_t stage, StageState state, StateValue value) {
    if (stage >= kMaxTextureStages || StateIndex(state) >= stages_[0].size()) return false;
    const StateInfo& info = kStageInfo[StateIndex(state)];
    const std::optional<std::uint32_t> bits = Normalise(info.family, value);
    if (!bits) return false;
    std::uint32_t& slot = stages_[stage][StateIndex(state)];
    if (slot != *bits) {
        slot = *bits;
        MarkDirty(info.dirty);
    }
    return true;
}

bool DeviceState::SetSampler(std::uint32_t sampler, SamplerState state, StateValue value) {
    if (sampler >= kMaxTextureStages || StateIndex(state) >= samplers_[0].size()) return false;
    const std::optional<std::uint32_t> bits = Normalise(kSamplerFamily[StateIndex(state)], value);
    if (!bits) return false;
    std::uint32_t& slot = samplers_[sampler][StateIndex(state)];
    if (slot != *bits) {
        slot = *bits;
        MarkDirty(kDirtySampler0 << sampler);
    }
    return true;
}

bool DeviceState::SetTransform(TransformState state, const math::Matrix4& matrix) {
    if (StateIndex(state) >= transforms_.size()) return false;
    math::Matrix4& slot = transforms_[StateIndex(state)];
    if (slot == matrix) return true;
    slot = matrix;
    if (state == TransformState::View) MarkDirty(kDirtyLightValues);
    MarkDirty(state >= TransformState::Texture0 ? kDirtyTextureMatrices : kDirtyTransforms);
    return true;
}

void DeviceState::SetMaterial(const Material& material) {
    if (material_ == material) return;
    material_ = material;
    MarkDirty(kDirtyLightValues);
}

void DeviceState::SetLight(const Light& light) {
    if (light_ == light) return;
    light_ = light;
    MarkDirty(kDirtyLightValues);
}

void DeviceState::EnableLight(bool enable) {
    if (lightEnabled_ == enable) return;
    lightEnabled_ = enable;
    MarkDirty(kDirtyPipeline | kDirtyLightValues);
}

void DeviceState::SetTexture(std::uint32_t stage, TexturePtr texture, TextureBase* base) {
    if (textureObjects_[stage] == base) return;
    textures_[stage] = std::move(texture);
    textureObjects_[stage] = base;
    MarkDirty(kDirtyTexture0 << stage);
}

bool DeviceState::SetFvf(Fvf fvf) {
    if (fvf == fvf_) return true;
    const std::optional<VertexLayout> layout = DescribeFvf(fvf);
    if (!layout) return false;
    fvf_ = fvf;
    layout_ = *layout;
    MarkDirty(kDirtyPipeline | kDirtyStream);
    return true;
}

void DeviceState::SetStream(VertexBufferPtr buffer, VertexBufferBase* base, std::uint32_t offset,
                            std::uint32_t stride) {
    if (streamObject_ == base && streamOffset_ == offset && streamStride_ == stride) return;
    stream_ = std::move(buffer);
    streamObject_ = base;
    streamOffset_ = offset;
    streamStride_ = stride;
    MarkDirty(kDirtyStream);
}

void DeviceState::SetIndices(IndexBufferPtr buffer, IndexBufferBase* base) {
    if (indexObject_ == base) return;
    indices_ = std::move(buffer);
    indexObject_ = base;
    MarkDirty(kDirtyIndices);
}

void DeviceState::SetProgram(ProgramPtr program) {
    if (program_ == program) return;
    program_ = std::move(program);
    MarkDirty(kDirtyProgram);
}

}  // namespace platform::gfx
