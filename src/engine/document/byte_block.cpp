#include "document/byte_block.h"

ByteBlock::ByteBlock(std::vector<std::uint8_t> bytes) {
    if (bytes.empty()) return;
    owner_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    bytes_ = *owner_;
}

ByteBlock ByteBlock::Part(std::size_t offset, std::size_t size) const {
    ByteBlock part;
    if (size == 0) return part;
    part.owner_ = owner_;
    part.bytes_ = bytes_.subspan(offset, size);
    return part;
}

ByteBlock MakeByteBlock(std::span<const std::uint8_t> bytes) {
    return ByteBlock(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}
