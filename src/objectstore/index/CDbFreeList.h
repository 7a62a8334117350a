#pragma once

#include "objectstore/index/CDbTree.h"
#include "objectstore/index/DbLongestRanges.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace quillet {

struct DbFreeRange {
    FileMark position = 0;
    std::uint32_t length = 0;

    [[nodiscard]] FileMark end() const { return position + length; }
    bool operator==(const DbFreeRange&) const = default;
};

/// Each node class's base is instantiated once, in the node's own source file, so that its table of virtual functions
/// has one definition.
extern template class CDbNodeOf<DbClass::FreeList, DbFreeRange>;

/// A leaf of the free list as it is stored.
class CDbFreeListNode final : public CDbNodeOf<DbClass::FreeList, DbFreeRange> {
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat&) const override { return 8; }
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

/// The unused ranges of a database file, in file order, and the file's end. Neighbours are always merged, and a
/// range that reaches the end shortens the file. All lengths are rounded up to 8.
///
/// The list works in memory, and is laid down as a tree only for a commit. That tree takes its own space from the end
/// of the file, so the list never changes by being stored.
class CDbFreeList {
public:
    /// For an empty file.
    explicit CDbFreeList(CDbStore& store) : store_(store), nodes_(DbClass::FreeList, &store) {}
    void read(FileMark rootMark, std::uint32_t fileLength);

    [[nodiscard]] std::uint32_t getFileLength() const { return fileLength_; }
    [[nodiscard]] std::span<const DbFreeRange> getRanges() const { return ranges_; }
    [[nodiscard]] bool isFree(FileMark position) const;

    /// From the first range that fits, else from the end of the file. 0 for the length 0.
    [[nodiscard]] FileMark allocateSpace(std::uint32_t length);
    /// From the first range that fits and starts no later than `limit`.
    [[nodiscard]] std::optional<FileMark> findFreeSpace(std::uint32_t length,
                                                        FileMark limit = std::numeric_limits<FileMark>::max());
    /// Does nothing for the position or the length 0.
    void freeSpace(FileMark position, std::uint32_t length);

    /// Gives the stored tree's own space back; storeNodes must follow before the commit.
    void releaseNodes();
    /// Makes the stored tree match the list, if it does not.
    void storeNodes();
    [[nodiscard]] CDbTree& getNodes() { return nodes_; }

private:
    [[nodiscard]] FileMark extendFile(std::uint32_t length);
    void rangesChangedFrom(std::size_t index);

    CDbStore& store_;
    CDbTree nodes_;
    std::vector<DbFreeRange> ranges_;
    std::uint32_t fileLength_ = kDbHeaderLength;
    DbLongestRanges longest_; ///< Finds the first range that fits without looking at those before it.
    bool changed_ = false;
    bool storingNodes_ = false;
};

} // namespace quillet
