#pragma once
// Device resources as the scene code holds them: textures with their levels, surfaces (one level
// of a texture, the back buffer, the depth-stencil surface), vertex and index buffers. They are
// handed out as shared handles; the use count is the reference count, and a device holds its own
// reference to whatever is currently set on it (textures, buffers, targets).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/gfx/flag_set.h"
#include "platform/gfx/pixel_format.h"
#include "platform/gfx/vertex_format.h"

namespace platform::gfx {

enum class Pool : std::uint8_t {
    Default,  // render targets and dynamic buffers: the owner releases them on device loss
    Managed,  // kept in memory by the device; survive device loss
};

enum class Usage : std::uint32_t {
    None = 0,
    RenderTarget = 1,
    Dynamic = 2,
    WriteOnly = 4,
};

template <>
inline constexpr bool kIsFlagSet<Usage> = true;

struct SurfaceDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Format format = Format::Unknown;
    Pool pool = Pool::Managed;
    Usage usage = Usage::None;
};

// A locked texture level: rows top-down, `pitch` bytes apart, texels laid out as pixel_format.h says.
struct LockedRect {
    std::uint8_t* bits = nullptr;
    std::uint32_t pitch = 0;
};

class GfxSurface {
public:
    virtual ~GfxSurface() = default;
    virtual SurfaceDesc Desc() const = 0;
};

using SurfacePtr = std::shared_ptr<GfxSurface>;

class GfxTexture {
public:
    virtual ~GfxTexture() = default;

    virtual std::uint32_t LevelCount() const = 0;
    virtual std::optional<SurfaceDesc> LevelDesc(std::uint32_t level) const = 0;

    // Locks a whole level for reading and writing; nullopt for a missing level, a level already
    // locked, or a render target (whose content lives only on the device). The bytes are uploaded
    // when the level is unlocked.
    virtual std::optional<LockedRect> LockRect(std::uint32_t level) = 0;
    virtual bool UnlockRect(std::uint32_t level) = 0;

    // The surface of one level; it keeps the texture alive. Null for a missing level.
    virtual SurfacePtr GetSurfaceLevel(std::uint32_t level) = 0;
};

using TexturePtr = std::shared_ptr<GfxTexture>;

struct BufferDesc {
    std::uint32_t size = 0;  // bytes
    Usage usage = Usage::None;
    Pool pool = Pool::Managed;
    Fvf fvf = Fvf::None;  // vertex buffers only
};

class GfxBuffer {
public:
    virtual ~GfxBuffer() = default;

    virtual BufferDesc Desc() const = 0;

    // Locks `size` bytes from `offset` (size 0: to the end). Empty when the range does not fit or
    // the buffer is already locked. The bytes are uploaded on Unlock.
    virtual std::span<std::uint8_t> Lock(std::uint32_t offset, std::uint32_t size) = 0;
    virtual bool Unlock() = 0;
};

class GfxVertexBuffer : public GfxBuffer {};

// Holds 16-bit indices.
class GfxIndexBuffer : public GfxBuffer {};

using VertexBufferPtr = std::shared_ptr<GfxVertexBuffer>;
using IndexBufferPtr = std::shared_ptr<GfxIndexBuffer>;

}  // namespace platform::gfx
