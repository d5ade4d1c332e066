#include "platform/gfx/buffer_base.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gfx {

template <typename Kind>
BufferBase<Kind>::BufferBase(RegistryPtr registry, const BufferDesc& desc)
    : registry_(std::move(registry)), desc_(desc), bytes_(desc.size, 0) {
    if (desc_.pool == Pool::Default) registry_->AddDefaultPoolResource();
}

template <typename Kind>
BufferBase<Kind>::~BufferBase() {
    if (desc_.pool == Pool::Default) registry_->RemoveDefaultPoolResource();
}

template <typename Kind>
std::span<std::uint8_t> BufferBase<Kind>::Lock(std::uint32_t offset, std::uint32_t size) {
    const auto total = static_cast<std::uint32_t>(bytes_.size());
    if (locked_ || offset > total) return {};
    if (size == 0) size = total - offset;
    if (size > total - offset || size == 0) return {};
    locked_ = true;
    lockOffset_ = offset;
    lockSize_ = size;
    return std::span<std::uint8_t>(bytes_).subspan(offset, size);
}

template <typename Kind>
bool BufferBase<Kind>::Unlock() {
    if (!locked_) return false;
    locked_ = false;
    Rewritten(lockOffset_, lockSize_);
    return true;
}

template <typename Kind>
void BufferBase<Kind>::Rewritten(std::uint32_t, std::uint32_t) {}

template class BufferBase<GfxVertexBuffer>;
template class BufferBase<GfxIndexBuffer>;

std::uint16_t IndexBufferBase::MaxIndex(std::uint32_t start, std::uint32_t count) const {
    if (start == 0 && count == IndexCount()) return maxIndex_;
    return ScanMaxIndex(start, count);
}

void IndexBufferBase::Rewritten(std::uint32_t, std::uint32_t) {
    maxIndex_ = ScanMaxIndex(0, IndexCount());
}

std::uint16_t IndexBufferBase::ScanMaxIndex(std::uint32_t start, std::uint32_t count) const {
    std::uint16_t largest = 0;
    const std::uint8_t* bytes = Bytes().data() + static_cast<std::size_t>(start) * 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t index;
        std::memcpy(&index, bytes + static_cast<std::size_t>(i) * 2, sizeof index);
        largest = std::max(largest, index);
    }
    return largest;
}

}  // namespace platform::gfx
