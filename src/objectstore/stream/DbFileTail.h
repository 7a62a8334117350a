#pragma once

#include "objectstore/DbTypes.h"
#include "platform/os/Bytes.h"

#include <cstddef>
#include <cstdint>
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
    /// One past the last byte written; start() when nothing was.
    [[nodiscard]] std::uint64_t end() const;

    /// `position` lies at or after start().
    void write(FileMark position, ByteSpan bytes);

    /// Calls `visit` with each run, in file order.
    template <class Visit>
    void forEachRun(Visit&& visit) const {
        for (std::size_t index = 0; index < blocks_.size(); ++index)
            if (const Block& block = blocks_[index]; block.bytes)
                visit(Run{static_cast<FileMark>(blockStart(index) + block.first),
                          ByteSpan{block.bytes.get() + block.first, block.last - block.first}});
    }

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes; ///< Null until the first write; valid from `first` to `last`.
        std::size_t first = 0, last = 0;
    };

    [[nodiscard]] std::uint64_t blockStart(std::size_t index) const;

    std::vector<Block> blocks_;
    FileMark start_;
};

} // namespace quillet
