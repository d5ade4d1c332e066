/*
 * Turns the bits of a vertex format into byte offsets by walking the elements in their fixed order
 * and advancing a running offset past those present. Unknown bits, unusable position kinds and
 * excess coordinate sets are refused first, so the layout pass itself cannot fail.
 */
#include "platform/gfx/vertex_format.h"

namespace platform::gfx {
namespace {

constexpr std::uint32_t kPositionMask = 0x00E;
constexpr std::uint32_t kTexCountMask = 0xF00;
constexpr std::uint32_t kTexCountShift = 8;
constexpr std::uint32_t kKnownBits = kPositionMask | 0x010 | 0x040 | 0x080 | kTexCountMask;

}  // namespace

std::optional<VertexLayout> DescribeFvf(Fvf fvf) {
    const auto bits = static_cast<std::uint32_t>(fvf);
    if ((bits & ~kKnownBits) != 0) return std::nullopt;
    const std::uint32_t position = bits & kPositionMask;
    // Both position bits together give 0x006, which equals neither kind and is refused just as 0
    // is.
    if (position != static_cast<std::uint32_t>(Fvf::Xyz) && position != static_cast<std::uint32_t>(Fvf::XyzRhw)) {
        return std::nullopt;
    }
    const std::uint32_t texCount = (bits & kTexCountMask) >> kTexCountShift;
    // The count field is four bits wide and can say 15; this bound keeps the loop below inside
    // texCoord.
    if (texCount > kMaxTexCoordSets) return std::nullopt;

    VertexLayout layout;
    int offset = 0;
    layout.pretransformed = position == static_cast<std::uint32_t>(Fvf::XyzRhw);
    layout.position = offset;
    offset += layout.pretransformed ? 16 : 12;
    if (HasFlag(fvf, Fvf::Normal)) {
        layout.normal = offset;
        offset += 12;
    }
    if (HasFlag(fvf, Fvf::Diffuse)) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (HasFlag(fvf, Fvf::Specular)) {
        layout.specular = offset;
        offset += 4;
    }
    for (std::uint32_t set = 0; set < texCount; ++set) {
        layout.texCoord[set] = offset;
        offset += 8;
    }
    // For 0x142: position 0, diffuse 12, texCoord[0] 16, size 24.
    layout.texCoordCount = texCount;
    layout.size = static_cast<std::uint32_t>(offset);
    return layout;
}

}  // namespace platform::gfx
