#pragma once
// The vertex and index buffers both devices hand out: a CPU copy of the contents and the lock
// bookkeeping, one mechanism for both kinds. A backend derives from them to mirror written ranges
// on the GPU.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/resource_registry.h"
#include "platform/gfx/resources.h"

namespace platform::gfx {

// The largest buffer a device makes, in bytes.
inline constexpr std::uint32_t kMaxBufferBytes = 1u << 28;

// The bytes, the lock and the default-pool count of one buffer. `Kind` is the interface the device
// hands the buffer out as: GfxVertexBuffer or GfxIndexBuffer.
template <typename Kind>
class BufferBase : public Kind {
public:
    BufferBase(RegistryPtr registry, const BufferDesc& desc);
    ~BufferBase() override;
    BufferBase(const BufferBase&) = delete;
    BufferBase& operator=(const BufferBase&) = delete;

    BufferDesc Desc() const override { return desc_; }
    std::span<std::uint8_t> Lock(std::uint32_t offset, std::uint32_t size) override;
    bool Unlock() override;

    const ResourceRegistry* Registry() const { return registry_.get(); }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

protected:
    // Called on Unlock with the locked range, now rewritten: the index buffer rescans its indices
    // here and backends upload the range, each after its base class's own work.
    virtual void Rewritten(std::uint32_t offset, std::uint32_t size);

private:
    RegistryPtr registry_;
    BufferDesc desc_;
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
};

extern template class BufferBase<GfxVertexBuffer>;
extern template class BufferBase<GfxIndexBuffer>;

using VertexBufferBase = BufferBase<GfxVertexBuffer>;

// Keeps the largest of its 16-bit indices, so that a draw of all of them needs no scan.
class IndexBufferBase : public BufferBase<GfxIndexBuffer> {
public:
    using BufferBase::BufferBase;

    std::uint32_t IndexCount() const { return Desc().size / 2; }
    // The largest index among `count` indices from `start`; the caller keeps the range in bounds.
    std::uint16_t MaxIndex(std::uint32_t start, std::uint32_t count) const;

protected:
    void Rewritten(std::uint32_t offset, std::uint32_t size) override;

private:
    std::uint16_t ScanMaxIndex(std::uint32_t start, std::uint32_t count) const;

    std::uint16_t maxIndex_ = 0;  // largest index in the whole buffer
};

}  // namespace platform::gfx
