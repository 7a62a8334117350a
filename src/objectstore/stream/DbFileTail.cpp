/*
 * Takes the writes that the short path in `write` cannot: the first into a block, those that leave
 * a gap and those that cross into another block.
 */
#include "objectstore/stream/DbFileTail.h"

#include <algorithm>

namespace quillet {

std::uint64_t DbFileTail::blockStart(std::size_t index) const {
    return start_ + std::uint64_t{index} * kBlockLength;
}

void DbFileTail::writeAnywhere(FileMark position, ByteSpan bytes) {
    std::uint64_t offset = position - start_;
    while (!bytes.empty()) {
        const std::size_t index = offset / kBlockLength, from = offset % kBlockLength;
        const std::size_t to = from + std::min(bytes.size(), kBlockLength - from);
        // Blocks that are skipped over stay null, and `forEachRun` passes them by.
        if (index >= blocks_.size()) blocks_.resize(index + 1);
        Block& block = blocks_[index];
        if (!block.bytes) {
            // Left uninitialised: the bytes between two writes are zeroed once a write reaches past them.
            block.bytes.reset(new std::uint8_t[kBlockLength]);
            // The valid range starts as this write's own, so neither fill below runs for a new
            // block.
            block.first = from;
            block.last = to;
        }
        std::uint8_t* const data = block.bytes.get();
        // With 100 to 200 valid, a write at 300 first zeroes 200 to 300, which keeps the valid
        // range without holes.
        if (from > block.last) std::fill(data + block.last, data + from, std::uint8_t{0});
        if (to < block.first) std::fill(data + to, data + block.first, std::uint8_t{0});
        block.first = std::min(block.first, from);
        block.last = std::max(block.last, to);
        std::copy_n(bytes.data(), to - from, data + from);
        bytes = bytes.subspan(to - from);
        offset += to - from;
    }
}

} // namespace quillet
