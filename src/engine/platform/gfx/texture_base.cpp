/*
 * Checks texture parameters, lays out the level chain and tracks which levels are locked. Sizes
 * and pitches are fixed in the constructor; after that, pixels change through LockRect and
 * UnlockRect, or through LevelBytes followed by LevelWritten. Both paths end in UploadLevel, where
 * a derived class takes the bytes.
 */
#include "platform/gfx/texture_base.h"

#include <algorithm>
#include <bit>

#include "platform/gfx/surface.h"

namespace platform::gfx {

std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height) {
    // The bit width of the larger side counts its halvings down to 1: 256 x 64 gives 9 levels.
    return static_cast<std::uint32_t>(std::bit_width(std::max(width, height)));
}

const char* TextureParamsProblem(const TextureParams& params, std::uint32_t maxSize) {
    if (params.width == 0 || params.height == 0) return "a texture needs a width and a height";
    if (params.width > maxSize || params.height > maxSize) return "the texture is larger than the device allows";
    if (!IsTextureFormat(params.format)) return "the format is not a texture format";
    if (HasFlag(params.usage, Usage::RenderTarget)) {
        if (params.pool != Pool::Default) return "render targets live in the default pool";
        if (params.format != Format::A8R8G8B8 && params.format != Format::X8R8G8B8) {
            return "render targets are 32-bit colour";
        }
    }
    return nullptr;
}

TextureBase::TextureBase(RegistryPtr registry, const TextureParams& params, bool cpuCopy)
    : registry_(std::move(registry)), params_(params), cpuCopy_(cpuCopy) {
    const std::uint32_t fullChain = FullChainLevels(params.width, params.height);
    // A request beyond the full chain is cut to it: 10 levels for 8 x 8 become 4.
    const std::uint32_t count = params.levels == 0 ? fullChain : std::min(params.levels, fullChain);
    params_.levels = count;
    levels_.resize(count);
    std::uint32_t width = params.width;
    std::uint32_t height = params.height;
    for (Level& level : levels_) {
        level.width = width;
        level.height = height;
        level.pitch = width * BytesPerPixel(params.format);
        if (cpuCopy_) level.bytes.assign(static_cast<std::size_t>(level.pitch) * height, 0);
        // The shorter side stays at 1 while the longer one shrinks: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    // The destructor tests the same params_.pool, which must therefore not change in between, or
    // the live count would drift.
    if (params_.pool == Pool::Default) registry_->AddDefaultPoolResource();
}

TextureBase::~TextureBase() {
    if (params_.pool == Pool::Default) registry_->RemoveDefaultPoolResource();
}

std::uint32_t TextureBase::LevelCount() const { return static_cast<std::uint32_t>(levels_.size()); }

std::optional<SurfaceDesc> TextureBase::LevelDesc(std::uint32_t level) const {
    if (level >= levels_.size()) return std::nullopt;
    return SurfaceDesc{levels_[level].width, levels_[level].height, params_.format, params_.pool, params_.usage};
}

std::optional<LockedRect> TextureBase::LockRect(std::uint32_t level) {
    if (level >= levels_.size() || !cpuCopy_ || IsRenderTarget()) return std::nullopt;
    Level& entry = levels_[level];
    if (entry.locked) return std::nullopt;
    entry.locked = true;
    // The pointer stays valid because a level's bytes are never resized after construction.
    return LockedRect{entry.bytes.data(), entry.pitch};
}

bool TextureBase::UnlockRect(std::uint32_t level) {
    if (level >= levels_.size() || !levels_[level].locked) return false;
    levels_[level].locked = false;
    // Uploads the whole level, even if the caller changed a single texel.
    LevelWritten(level, levels_[level].bytes);
    return true;
}

SurfacePtr TextureBase::GetSurfaceLevel(std::uint32_t level) {
    if (level >= levels_.size()) return nullptr;
    // While someone holds a level's surface, later calls return that same object. The level keeps
    // only a weak reference, since the surface owns the texture and a strong one would form a
    // cycle that frees neither.
    if (auto existing = levels_[level].surface.lock()) return existing;
    auto surface = std::make_shared<Surface>(shared_from_this(), level);
    levels_[level].surface = surface;
    return surface;
}

std::span<std::uint8_t> TextureBase::LevelBytes(std::uint32_t level) {
    if (level >= levels_.size()) return {};
    return levels_[level].bytes;
}

std::span<const std::uint8_t> TextureBase::LevelBytes(std::uint32_t level) const {
    if (level >= levels_.size()) return {};
    return levels_[level].bytes;
}

void TextureBase::LevelWritten(std::uint32_t level, std::span<const std::uint8_t> bytes) {
    if (level < levels_.size()) UploadLevel(level, bytes);
}

// Does nothing by default, so without an override the written bytes stay only in the CPU copy.
void TextureBase::UploadLevel(std::uint32_t, std::span<const std::uint8_t>) {}

}  // namespace platform::gfx
