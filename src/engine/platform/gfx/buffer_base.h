#pragma once
// The vertex and index buffers both devices hand out: a CPU copy of the contents and the lock
// bookkeeping. A backend derives from them to mirror written ranges on the GPU.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/resource_registry.h"
#include "platform/gfx/resources.h"

namespace platform::gfx {

// The largest buffer a device makes, in bytes.
inline constexpr std::uint32_t kMaxBufferBytes = 1u << 28;

// Bytes and lock state shared by both kinds of buffer.
class BufferMemory {
public:
    explicit BufferMemory(std::uint32_t size) : bytes_(size, 0) {}

    std::span<std::uint8_t> Lock(std::uint32_t offset, std::uint32_t size);
    // Ends the lock; false when nothing was locked.
    bool Unlock();

    std::uint32_t LockedOffset() const { return lockOffset_; }
    std::uint32_t LockedSize() const { return lockSize_; }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    bool locked_ = false;
    std::uint32_t lockOffset_ = 0;
    std::uint32_t lockSize_ = 0;
};

class VertexBufferBase : public GfxVertexBuffer {
public:
    VertexBufferBase(RegistryPtr registry, const BufferDesc& desc);
    ~VertexBufferBase() override;
    VertexBufferBase(const VertexBufferBase&) = delete;
    VertexBufferBase& operator=(const VertexBufferBase&) = delete;

    BufferDesc Desc() const override { return desc_; }
    std::span<std::uint8_t> Lock(std::uint32_t offset, std::uint32_t size) override;
    bool Unlock() override;

    const ResourceRegistry* Registry() const { return registry_.get(); }
    std::span<const std::uint8_t> Bytes() const { return memory_.Bytes(); }

protected:
    // Backends upload the rewritten range here.
    virtual void UploadRange(std::uint32_t offset, std::uint32_t size);

private:
    RegistryPtr registry_;
    BufferDesc desc_;
    BufferMemory memory_;
};

class IndexBufferBase : public GfxIndexBuffer {
public:
    IndexBufferBase(RegistryPtr registry, const BufferDesc& desc);
    ~IndexBufferBase() override;
    IndexBufferBase(const IndexBufferBase&) = delete;
    IndexBufferBase& operator=(const IndexBufferBase&) = delete;

    BufferDesc Desc() const override { return desc_; }
    std::span<std::uint8_t> Lock(std::uint32_t offset, std::uint32_t size) override;
    bool Unlock() override;

    const ResourceRegistry* Registry() const { return registry_.get(); }
    std::span<const std::uint8_t> Bytes() const { return memory_.Bytes(); }
    std::uint32_t IndexCount() const { return desc_.size / 2; }
    // The largest index among `count` indices from `start`; the caller keeps the range in bounds.
    std::uint16_t MaxIndex(std::uint32_t start, std::uint32_t count) const;

protected:
    virtual void UploadRange(std::uint32_t offset, std::uint32_t size);

private:
    std::uint16_t ScanMaxIndex(std::uint32_t start, std::uint32_t count) const;

    RegistryPtr registry_;
    BufferDesc desc_;
    BufferMemory memory_;
    std::uint16_t maxIndex_ = 0;  // largest index in the whole buffer
};

}  // namespace platform::gfx
