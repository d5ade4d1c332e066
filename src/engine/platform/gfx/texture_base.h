#pragma once
// The texture both devices hand out: size, format and level chain, the CPU copy of every level
// (managed textures, and every texture of the null device) and the lock bookkeeping. A backend
// derives from it to mirror written levels on the GPU.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/large_page_allocator.h"
#include "platform/gfx/resource_registry.h"
#include "platform/gfx/resources.h"

namespace platform::gfx {

class Surface;

struct TextureParams {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t levels = 1;  // 0: the full chain down to 1 x 1
    Usage usage = Usage::None;
    Format format = Format::Unknown;
    Pool pool = Pool::Managed;
};

// Why a texture cannot be made with these parameters, or nullptr when it can.
const char* TextureParamsProblem(const TextureParams& params, std::uint32_t maxSize);

// The number of levels of a full chain for a width x height top level.
std::uint32_t FullChainLevels(std::uint32_t width, std::uint32_t height);

class TextureBase : public GfxTexture, public std::enable_shared_from_this<TextureBase> {
public:
    // `params` must have passed TextureParamsProblem. Without `cpuCopy` the levels live only on
    // the device and cannot be locked.
    TextureBase(RegistryPtr registry, const TextureParams& params, bool cpuCopy);
    ~TextureBase() override;
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;

    std::uint32_t LevelCount() const override;
    std::optional<SurfaceDesc> LevelDesc(std::uint32_t level) const override;
    std::optional<LockedRect> LockRect(std::uint32_t level) override;
    bool UnlockRect(std::uint32_t level) override;
    SurfacePtr GetSurfaceLevel(std::uint32_t level) override;

    const ResourceRegistry* Registry() const { return registry_.get(); }
    Format TexelFormat() const { return params_.format; }
    bool IsRenderTarget() const { return HasFlag(params_.usage, Usage::RenderTarget); }
    bool HasCpuCopy() const { return cpuCopy_; }
    std::uint32_t LevelWidth(std::uint32_t level) const { return levels_[level].width; }
    std::uint32_t LevelHeight(std::uint32_t level) const { return levels_[level].height; }
    std::uint32_t LevelPitch(std::uint32_t level) const { return levels_[level].pitch; }

    // The CPU copy of a level (empty without one); after writing to it, call LevelWritten.
    std::span<std::uint8_t> LevelBytes(std::uint32_t level);
    std::span<const std::uint8_t> LevelBytes(std::uint32_t level) const;

    // Takes a rewritten level over: mirrors `bytes` (rows top-down, LevelPitch apart) on the
    // device. With a CPU copy, `bytes` is that copy.
    void LevelWritten(std::uint32_t level, std::span<const std::uint8_t> bytes);

protected:
    // Backends upload the level here; `bytes` holds the whole level.
    virtual void UploadLevel(std::uint32_t level, std::span<const std::uint8_t> bytes);

private:
    struct Level {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t pitch = 0;
        std::vector<std::uint8_t, LargePageAllocator<std::uint8_t>> bytes;
        bool locked = false;
        std::weak_ptr<Surface> surface;
    };

    RegistryPtr registry_;
    TextureParams params_;
    bool cpuCopy_;
    std::vector<Level> levels_;
};

}  // namespace platform::gfx
