#include "objectstore/stream/DbFileTail.h"

#include <algorithm>

namespace quillet {
namespace {

/// Large enough that a commit of many megabytes takes few writes of the system, small enough that a commit of a few
/// records does not ask for much memory. Only what is written into a block is ever touched.
constexpr std::size_t kBlockLength = 1 << 20;

} // namespace

std::uint64_t DbFileTail::blockStart(std::size_t index) const {
    return start_ + std::uint64_t{index} * kBlockLength;
}

std::uint64_t DbFileTail::end() const {
    for (std::size_t index = blocks_.size(); index > 0; --index)
        if (const Block& block = blocks_[index - 1]; block.bytes) return blockStart(index - 1) + block.last;
    return start_;
}

void DbFileTail::write(FileMark position, ByteSpan bytes) {
    std::uint64_t offset = position - start_;
    while (!bytes.empty()) {
        const std::size_t index = offset / kBlockLength, from = offset % kBlockLength;
        const std::size_t to = from + std::min(bytes.size(), kBlockLength - from);
        if (index >= blocks_.size()) blocks_.resize(index + 1);
        Block& block = blocks_[index];
        if (!block.bytes) {
            // Left uninitialised: the bytes between two writes are zeroed once a write reaches past them.
            block.bytes.reset(new std::uint8_t[kBlockLength]);
            block.first = from;
            block.last = to;
        }
        std::uint8_t* const data = block.bytes.get();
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
