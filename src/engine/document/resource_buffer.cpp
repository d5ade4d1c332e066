#include "document/resource_buffer.h"

#include <string>

#include "document/document_error.h"

std::span<const std::uint8_t> ResourceBuffer::Take(std::size_t count, const char* what) {
    if (count > Remaining()) {
        throw DocumentError(DocumentErrorKind::Truncated, position_,
                            "expected " + std::to_string(count) + " bytes for " + what + ", " +
                                std::to_string(Remaining()) + " left");
    }
    const auto bytes = block_.subspan(position_, count);
    position_ += count;
    return bytes;
}

ByteBlock ResourceBuffer::TakeBlock(std::size_t count, const char* what) {
    const std::size_t offset = position_;
    const auto bytes = Take(count, what);
    return shared_ ? shared_.Part(offset, count) : MakeByteBlock(bytes);
}
