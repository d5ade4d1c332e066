#pragma once
// Bytes made as a chain of pieces, in order: runs of small values copied into the chain, and
// blocks held by reference. A document written into a chain holds its embedded files as the
// blocks the document shares, so that it reaches its file without their bytes being copied.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "document/byte_block.h"

class ByteChain {
public:
    // Where the bytes between blocks go: append to it.
    std::vector<std::uint8_t>& Run() { return run_; }
    // Appends a block's bytes by reference.
    void AppendBlock(const ByteBlock& block);

    std::size_t Size() const { return run_.size() + blockBytes_; }
    // The pieces in order, valid while the chain is unchanged.
    std::vector<std::span<const std::uint8_t>> Pieces() const;
    // All the bytes in one vector.
    std::vector<std::uint8_t> Joined() const;

private:
    struct Splice {
        std::size_t at;  // the length of the run when the block was appended
        ByteBlock block;
    };

    std::vector<std::uint8_t> run_;  // every byte not in a block, in order
    std::vector<Splice> splices_;
    std::size_t blockBytes_ = 0;
};
