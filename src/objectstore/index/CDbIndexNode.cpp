#include "objectstore/index/CDbIndexNode.h"

#include "objectstore/stream/CDbStream.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace quillet {

template class CDbNodeOf<DbClass::Inode, DbNodeLink>;

namespace {

/// Where the nodes live. A node may stay loaded through many commits while the objects around it come and go: taken
/// from the heap, each would keep its neighbourhood from being joined up again, and a long import would spread the
/// objects that it makes and frees over more and more of the heap, with more cache misses for each. So nodes come
/// from slabs of their own, one series for each size of node, and a node that goes leaves its room to the next one of
/// its size. The slabs are kept for the program's life; the cache counts only the nodes alive. Like the cache's
/// accounts, this belongs to the one thread of the stores.
class NodeRoom {
public:
    static NodeRoom& instance() {
        static NodeRoom& room = *new NodeRoom; // Nodes may still go while the program ends.
        return room;
    }

    void* take(std::size_t size) {
        Series& series = seriesOf(size);
        std::byte* memory = series.spare;
        if (memory) {
            unpoison(memory, sizeof(std::byte*));
            series.spare = *reinterpret_cast<std::byte**>(memory);
        } else {
            if (series.unused == series.end) {
                const std::size_t bytes = std::max<std::size_t>(kSlabBytes / size, 1) * size;
                void* const slab = ::operator new(bytes);
                try {
                    slabs_.push_back(slab);
                } catch (...) {
                    ::operator delete(slab);
                    throw;
                }
                series.unused = static_cast<std::byte*>(slab);
                series.end = series.unused + bytes;
                poison(slab, bytes);
            }
            memory = std::exchange(series.unused, series.unused + size);
        }
        unpoison(memory, size);
        return memory;
    }

    void give(void* memory, std::size_t size) noexcept {
        Series& series = seriesOf(size);
        auto* const room = static_cast<std::byte*>(memory);
        *reinterpret_cast<std::byte**>(room) = series.spare;
        series.spare = room;
        poison(room, size);
    }

private:
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    struct Series {
        std::size_t size = 0;
        std::byte* spare = nullptr;  ///< The room of nodes that went, each leading to the next.
        std::byte* unused = nullptr; ///< What is left of the last slab.
        std::byte* end = nullptr;
    };

    /// A handful of node classes, so a handful of sizes.
    Series& seriesOf(std::size_t size) {
        for (Series& series : series_)
            if (series.size == size) return series;
        return series_.emplace_back(Series{.size = size});
    }

    /// The address sanitizer still sees a node used after it went, or room never given.
    static void poison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(memory, size);
#endif
    }
    static void unpoison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
    }

    std::vector<Series> series_;
    std::vector<void*> slabs_; ///< Every slab, whatever of it is in use.
};

} // namespace

void* CDbIndexNode::operator new(std::size_t size) {
    const DbCache::Waiver waiver;
    DbCache::reserve(size);
    try {
        return NodeRoom::instance().take(size);
    } catch (...) {
        DbCache::credit(size);
        throw;
    }
}

void CDbIndexNode::operator delete(void* memory, std::size_t size) {
    DbCache::credit(size);
    NodeRoom::instance().give(memory, size);
}

std::uint32_t CDbIndexNode::getFileLength(const CDbFormat& format) const {
    return CDbPersist::getFileLength(format) + 2 + static_cast<std::uint32_t>(getMaxEntries()) * getEntrySize(format);
}

void CDbIndexNode::readObject(CDbStream& stream) {
    stream.requireInside(stream.getMark(), getFileLength(stream.getStoredFormat()));
    CDbPersist::readObject(stream);
    const int count = stream.readUShort();
    if (count > getMaxEntries()) stream.reportDamage("an index node has more entries than room");
    for (count_ = 0; count_ < count; ++count_) readEntry(count_, stream);
}

void CDbIndexNode::writeObject(CDbStream& stream) const {
    CDbPersist::writeObject(stream);
    stream.writeUShort(static_cast<std::uint16_t>(count_));
    for (int index = 0; index < count_; ++index) writeEntry(index, stream);
}

bool CDbIndexNode::purgeEntries(const DbPurge& purge) {
    bool allGone = true;
    for (int turn = 0; turn < count_; ++turn) {
        const int index = (purgePosition_ + turn) % count_;
        if (purge.isDone()) {
            purgePosition_ = index;
            return false;
        }
        allGone &= purgeEntry(index, purge);
    }
    return allGone && isPurgeable();
}

CDbPersist* CDbIndexNode::getParentInIndex() const {
    return parent_;
}

bool CDbInode::purgeLink(DbNodeLink& link, const DbPurge& purge) {
    if (link.node && link.node->isStored() && link.node->purgeEntries(purge)) link = {link.node->getMark(), nullptr};
    return !link.node;
}

void CDbInode::entryChanged(int index) {
    if (CDbIndexNode* child = entry(index).node.get()) {
        child->parent_ = this;
        child->position_ = index;
    }
}

std::uint32_t CDbInode::getEntrySize(const CDbFormat& format) const {
    return format.formatVersion <= DbLayout::Padded ? 8 : 4;
}

void CDbInode::readEntry(int index, CDbStream& stream) {
    entry(index).mark = stream.readULong();
    if (stream.getStoredFormat().formatVersion <= DbLayout::Padded) stream.readULong();
}

void CDbInode::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index).getMark());
    if (stream.getWriteFormat().formatVersion <= DbLayout::Padded) stream.writeULong(0);
}

void CDbInode::moveEntries(int index, int count, CDbIndexNode& to, int toIndex) {
    CDbNodeOf::moveEntries(index, count, to, toIndex);
    for (int i = 0; i < count; ++i) static_cast<CDbInode&>(to).entryChanged(toIndex + i);
}

} // namespace quillet
