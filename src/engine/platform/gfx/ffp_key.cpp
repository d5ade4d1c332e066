/*
 * Boils the device state down to a small key for a generated program, and hashes that key.
 * MakeFfpKey works out the vertex flags first, because the pretransformed flag decides how stage
 * coordinates are recorded, then fills the stages in ascending order. Within a stage the
 * operations come before the coordinates, since the stored operations tell whether the texture is
 * sampled at all.
 */
#include "platform/gfx/ffp_key.h"

#include <cstring>

namespace platform::gfx {
namespace {

// BumpEnvMap counts as reading neither argument: it takes its texture directly, which ReadsTexture
// covers with a separate test.
bool ReadsArg1(TextureOp op) { return op != TextureOp::SelectArg2 && op != TextureOp::BumpEnvMap && op != TextureOp::Disable; }
bool ReadsArg2(TextureOp op) {
    return op == TextureOp::SelectArg2 || op == TextureOp::Modulate || op == TextureOp::Modulate2x || op == TextureOp::Add;
}

std::uint8_t U8(std::uint32_t value) { return static_cast<std::uint8_t>(value); }

// The operation and the arguments it reads, for colour or alpha.
void FillOperation(const DeviceState& state, std::uint32_t stage, StageState opState, StageState arg1, StageState arg2,
                   std::uint8_t& op, std::uint8_t& a1, std::uint8_t& a2) {
    const auto operation = static_cast<TextureOp>(state.Stage(stage, opState));
    op = U8(static_cast<std::uint32_t>(operation));
    // An unread argument is stored as 0, so changing ColorArg2 under SelectArg1 gives the same
    // key.
    a1 = ReadsArg1(operation) ? U8(state.Stage(stage, arg1)) : 0;
    a2 = ReadsArg2(operation) ? U8(state.Stage(stage, arg2)) : 0;
}

// Works on the filled entry, so FillOperation must have run for both colour and alpha. The
// ReadsArg tests keep the 0 of an unread argument from being taken for a real one.
bool ReadsTexture(const FfpStageKey& stage) {
    const auto texture = U8(static_cast<std::uint32_t>(TextureArg::Texture));
    const bool colour = (stage.colorArg1 == texture && ReadsArg1(static_cast<TextureOp>(stage.colorOp))) ||
                        (stage.colorArg2 == texture && ReadsArg2(static_cast<TextureOp>(stage.colorOp)));
    const bool alpha = (stage.alphaArg1 == texture && ReadsArg1(static_cast<TextureOp>(stage.alphaOp))) ||
                       (stage.alphaArg2 == texture && ReadsArg2(static_cast<TextureOp>(stage.alphaOp)));
    return colour || alpha || stage.colorOp == static_cast<std::uint32_t>(TextureOp::BumpEnvMap);
}

// Where the stage's coordinates come from and how they are transformed.
void FillCoordinates(const DeviceState& state, std::uint32_t stage, bool pretransformed, FfpStageKey& key) {
    const TexCoordSource source = TexCoordSource::FromBits(state.Stage(stage, StageState::TexCoordIndex));
    const std::uint32_t flags = state.Stage(stage, StageState::TextureTransformFlags);
    key.coordSet = U8(source.index);
    if (pretransformed) return;  // pre-transformed vertices keep their coordinates as they are
    if (source.gen == TexCoordGen::CameraSpacePosition) {
        // Generated coordinates use no vertex set, so the index is cleared to keep it from
        // splitting equal keys.
        key.coordSet = 0;
        key.coordFlags |= kCoordCameraPosition;
    }
    // The low byte is the component count. It moves into the upper four bits, clear of the flags
    // 1, 2 and 8: a count of 3 becomes 0x30. Only counts below 16 survive the narrowing.
    const std::uint32_t count = flags & 0xFF;
    key.coordFlags |= U8(count << kCoordCountShift);
    // Projection divides by the last transformed component, so it is recorded only when there are
    // at least two.
    if (HasFlag(static_cast<TextureTransform>(flags), TextureTransform::Projected) && count >= 2) {
        key.coordFlags |= kCoordProjected;
    }
}

std::uint8_t VertexFlags(const DeviceState& state, bool customFragment) {
    const VertexLayout& layout = state.Layout();
    std::uint8_t flags = 0;
    if (layout.pretransformed) flags |= kVertexPretransformed;
    if (layout.normal >= 0) flags |= kVertexNormal;
    if (layout.diffuse >= 0) flags |= kVertexDiffuse;
    if (layout.specular >= 0) flags |= kVertexSpecular;
    const bool lighting = !layout.pretransformed && state.Render(RenderState::Lighting) != 0;
    if (lighting) flags |= kVertexLighting;
    if (lighting && state.LightEnabled()) flags |= kVertexLightEnabled;
    // A specular colour can come from the enabled light or from the vertices; with neither,
    // SpecularEnable has no effect on the key.
    const bool specularSource = (flags & (kVertexLightEnabled | kVertexSpecular)) != 0;
    if (state.Render(RenderState::SpecularEnable) != 0 && specularSource) flags |= kVertexSpecularAdd;
    if (customFragment) flags |= kVertexCustomFragment;
    return flags;
}

}  // namespace

FfpKey MakeFfpKey(const DeviceState& state, bool customFragment) {
    FfpKey key;
    key.vertexFlags = VertexFlags(state, customFragment);
    key.texCoordCount = U8(state.Layout().texCoordCount);
    const bool pretransformed = key.Has(kVertexPretransformed);

    // The stage operations stay 0 here because no fragment stages are generated from this key.
    // Marking every stage as sampling makes the vertex program write all coordinates, whatever the
    // state's ColorOp values are.
    if (customFragment) {
        key.activeStages = U8(kMaxTextureStages);
        for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
            key.stages[stage].coordFlags = kCoordSamples;
            FillCoordinates(state, stage, pretransformed, key.stages[stage]);
        }
        return key;
    }
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        // With stage 2 the first disabled one, activeStages ends at 2 and the later entries keep
        // their zero defaults, even if stage 3 has an operation set.
        if (static_cast<TextureOp>(state.Stage(stage, StageState::ColorOp)) == TextureOp::Disable) break;
        FfpStageKey& entry = key.stages[stage];
        FillOperation(state, stage, StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2, entry.colorOp,
                      entry.colorArg1, entry.colorArg2);
        FillOperation(state, stage, StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2, entry.alphaOp,
                      entry.alphaArg1, entry.alphaArg2);
        if (ReadsTexture(entry)) {
            // Assigned before the call because FillCoordinates only ORs further bits in.
            entry.coordFlags = kCoordSamples;
            FillCoordinates(state, stage, pretransformed, entry);
        }
        key.activeStages = U8(stage + 1);
    }
    return key;
}

std::size_t FfpKeyHash::operator()(const FfpKey& key) const {
    // The hash reads raw bytes while equality compares members. Padding could differ between equal
    // keys and give them different hashes, so a new field must keep this size exact.
    static_assert(sizeof(FfpKey) == 4 + 8 * kMaxTextureStages, "the key must have no padding");
    unsigned char bytes[sizeof(FfpKey)];
    std::memcpy(bytes, &key, sizeof key);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

}  // namespace platform::gfx
