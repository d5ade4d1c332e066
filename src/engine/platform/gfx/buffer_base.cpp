#include "platform/gfx/buffer_base.h"

#include <algorithm>
#include <cstring>

namespace platform::gfx {

std::span<std::uint8_t> BufferMemory::Lock(std::uint32_t offset, std::uint32_t size) {
    const auto total = static_cast<std::uint32_t>(bytes_.size());
    if (locked_ || offset > total) return {};
    if (size == 0) size = total - offset;
    if (size > total - offset || size == 0) return {};
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    return std::span<std::uint8_t>(bytes_).subspan(offset, size);
}

bool BufferMemory::Unlock() {
    if (!locked_) return false;
    locked_ = false;
    return true;
}

namespace {

void Count(ResourceRegistry& registry, Pool pool) {
    if (pool == Pool::Default) registry.AddDefaultPoolResource();
}

void Uncount(ResourceRegistry& registry, Pool pool) {
    if (pool == Pool::Default) registry.RemoveDefaultPoolResource();
}

}  // namespace

VertexBufferBase::VertexBufferBase(RegistryPtr registry, const BufferDesc& desc)
    : registry_(std::move(registry)), desc_(desc), memory_(desc.size) {
    Count(*registry_, desc_.pool);
}

VertexBufferBase::~VertexBufferBase() { Uncount(*registry_, desc_.pool); }

std::span<std::uint8_t> VertexBufferBase::Lock(std::uint32_t offset, std::uint32_t size) {
    return memory_.Lock(offset, size);
}

bool VertexBufferBase::Unlock() {
    if (!memory_.Unlock()) return false;
    UploadRange(memory_.LockedOffset(), memory_.LockedSize());
    return true;
}

void VertexBufferBase::UploadRange(std::uint32_t, std::uint32_t) {}

IndexBufferBase::IndexBufferBase(RegistryPtr registry, const BufferDesc& desc)
    : registry_(std::move(registry)), desc_(desc), memory_(desc.size) {
    Count(*registry_, desc_.pool);
}

IndexBufferBase::~IndexBufferBase() { Uncount(*registry_, desc_.pool); }

std::span<std::uint8_t> IndexBufferBase::Lock(std::uint32_t offset, std::uint32_t size) {
    return memory_.Lock(offset, size);
}

bool IndexBufferBase::Unlock() {
    if (!memory_.Unlock()) return false;
    maxIndex_ = ScanMaxIndex(0, IndexCount());
    UploadRange(memory_.LockedOffset(), memory_.LockedSize());
    return true;
}

std::uint16_t IndexBufferBase::MaxIndex(std::uint32_t start, std::uint32_t count) const {
    if (start == 0 && count == IndexCount()) return maxIndex_;
    return ScanMaxIndex(start, count);
}

std::uint16_t IndexBufferBase::ScanMaxIndex(std::uint32_t start, std::uint32_t count) const {
    std::uint16_t largest = 0;
    const std::uint8_t* bytes = memory_.Bytes().data() + static_cast<std::size_t>(start) * 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t index;
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * 2, sizeof index);
        largest = std::max(largest, index);
    }
    return largest;
}

void IndexBufferBase::UploadRange(std::uint32_t, std::uint32_t) {}

}  // namespace platform::gfx
