#pragma once

#include "objectstore/DbTypes.h"
#include "platform/os/Bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace quillet {

/// What a commit writes at and beyond the end that the file has on the disk, laid out at once as it will lie there.
///
/// The bytes live in blocks of the file's own order, each made when something is first written into it, so a write
/// is copied once however the writes of a commit come, and the memory held is about what was written. A later write
/// over the same bytes wins. Between two writes of a block lie zeros, as they do where a file has grown; a block that
/// nothing wrote into is none at all.
class DbFileTail {
public:
    /// Bytes of the tail that lie one after the other in the file and in memory.
    struct Run {
        FileMark position;
        ByteSpan bytes;
    };

    /// Begins an empty tail at `start`, the length of the file.
    explicit DbFileTail(FileMark start = 0) : start_(start) {}

    [[nodiscard]] FileMark start() const { return start_; }
    [[nodiscard]] bool empty() const { return blocks_.empty(); }

    /// `position` lies at or after start().
    void write(FileMark position, ByteSpan bytes) {
        // Most writes are the numbers of a record, each a few bytes on from the one before it.
        const std::uint64_t offset = position - start_;
        const std::size_t index = offset / kBlockLength, from = offset % kBlockLength;
        if (index < blocks_.size() && bytes.size() <= kBlockLength - from) {
            Block& block = blocks_[index];
            if (block.bytes && from >= block.first && from <= block.last) {
                copySmall(block.bytes.get() + from, bytes);
                block.last = std::max(block.last, from + bytes.size());
                return;
            }
        }
        writeAnywhere(position, bytes);
    }

    /// Calls `visit` with each run, in file order.
    template <class Visit>
    void forEachRun(Visit&& visit) const {
        for (std::size_t index = 0; index < blocks_.size(); ++index)
            if (const Block& block = blocks_[index]; block.bytes)
                visit(Run{static_cast<FileMark>(blockStart(index) + block.first),
                          ByteSpan{block.bytes.get() + block.first, block.last - block.first}});
    }

private:
    /// Large enough that a commit of many megabytes takes few writes of the system, small enough that a commit of a
    /// few records does not ask for much memory. Only what is written into a block is ever touched.
    static constexpr std::size_t kBlockLength = 1 << 20;

    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes; ///< Null until the first write; valid from `first` to `last`.
        std::size_t first = 0, last = 0;
    };

    /// Copies of the widths of numbers are made in place; a call of the library costs more than they do.
    static void copySmall(std::uint8_t* to, ByteSpan bytes) {
        switch (bytes.size()) {
        case 2: std::memcpy(to, bytes.data(), 2); break;
        case 4: std::memcpy(to, bytes.data(), 4); break;
        default: std::memcpy(to, bytes.data(), bytes.size()); break;
        }
    }
    void writeAnywhere(FileMark position, ByteSpan bytes);
    [[nodiscard]] std::uint64_t blockStart(std::size_t index) const;

    std::vector<Block> blocks_;
    FileMark start_;
};

} // namespace quillet
