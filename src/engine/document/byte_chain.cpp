#include "document/byte_chain.h"

void ByteChain::AppendBlock(const ByteBlock& block) {
    if (block.empty()) return;
    splices_.push_back({run_.size(), block});
    blockBytes_ += block.size();
}

std::vector<std::span<const std::uint8_t>> ByteChain::Pieces() const {
    std::vector<std::span<const std::uint8_t>> pieces;
    const std::span<const std::uint8_t> run(run_);
    std::size_t from = 0;
    for (const auto& splice : splices_) {
        if (splice.at > from) pieces.push_back(run.subspan(from, splice.at - from));
        pieces.push_back(splice.block.Span());
        from = splice.at;
    }
    if (run.size() > from) pieces.push_back(run.subspan(from));
    return pieces;
}

std::vector<std::uint8_t> ByteChain::Joined() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(Size());
    for (const auto piece : Pieces()) bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}
