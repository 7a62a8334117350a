/*
 * Hands out and takes back space in the file, keeping its length and the free ranges inside it.
 * ranges_ is sorted by position and its ranges neither overlap nor touch, while longest_ follows
 * their lengths by index and must be told of each change. allocateSpace reuses a range or extends
 * the file; freeSpace joins neighbours, or shortens the file when the freed range ends it. nodes_
 * is the stored form, which storeNodes builds anew after a change.
 */
#include "objectstore/index/CDbFreeList.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/stream/CDbStream.h"

#include <algorithm>
#include <utility>

namespace quillet {

template class CDbNodeOf<DbClass::FreeList, DbFreeRange>;
namespace {

constexpr std::uint32_t kMaxFileLength = 0x7FFFFFF8;

} // namespace

void CDbFreeListNode::readEntry(int index, CDbStream& stream) {
    entry(index).position = stream.readULong();
    entry(index).length = stream.readULong();
}

void CDbFreeListNode::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index).position);
    stream.writeULong(entry(index).length);
}

void CDbFreeList::read(FileMark rootMark, std::uint32_t fileLength) {
    fileLength_ = dbRoundUp(fileLength);
    nodes_ = CDbTree{DbClass::FreeList, &store_, rootMark};
    // Freeing each range checks it against the others and mends an order that was not kept.
    std::vector<DbFreeRange> stored;
    nodes_.forEachEntry<CDbFreeListNode>([&](CDbFreeListNode& leaf, int i) { stored.push_back(leaf.entry(i)); });
    std::ranges::sort(stored, {}, &DbFreeRange::position);
    for (const DbFreeRange& range : stored) freeSpace(range.position, range.length);
    // Each call of freeSpace has set changed_, so it is worked out again here: the stored list
    // needs rewriting only if ranges were joined, dropped or cut from the file's end.
    changed_ = ranges_ != stored;
}

bool CDbFreeList::isFree(FileMark position) const {
    // The first range that ends beyond the position is the only one that can contain it. With 16
    // free bytes at 800, position 815 is free, while 816 belongs to what follows.
    const auto range = std::ranges::upper_bound(ranges_, position, {}, &DbFreeRange::end);
    return range == ranges_.end() ? position >= fileLength_ : range->position <= position;
}

FileMark CDbFreeList::allocateSpace(std::uint32_t length) {
    if (length == 0) return 0;
    const bool reuse = !storingNodes_ && !store_.options().appendOnly;
    const std::optional<FileMark> reused = reuse ? findFreeSpace(length) : std::nullopt;
    return reused ? *reused : extendFile(length);
}

FileMark CDbFreeList::extendFile(std::uint32_t length) {
    // The sum is taken in 64 bits, as it could wrap in 32: 0x7FFFFFF8 plus 0x80000010 would come
    // out as 8 and pass.
    if (std::uint64_t{fileLength_} + length > kMaxFileLength)
        dbThrow(DbError::DiskFull, "The database file cannot grow any further.");
    return std::exchange(fileLength_, fileLength_ + dbRoundUp(length));
}

std::optional<FileMark> CDbFreeList::findFreeSpace(std::uint32_t length, FileMark limit) {
    if (length == 0) return std::nullopt;
    length = dbRoundUp(length);
    const std::optional<std::size_t> found = longest_.firstAtLeast(length);
    if (!found || ranges_[*found].position > limit) return std::nullopt;

    DbFreeRange& range = ranges_[*found];
    const FileMark position = range.position;
    // Space is taken from the front, which keeps the ranges in order. A request that rounds to 24
    // turns 40 bytes at 800 into 16 bytes at 824.
    range = {position + length, range.length - length};
    if (range.length > 0) {
        longest_.changed(*found, range.length);
    } else {
        ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(*found));
        rangesChangedFrom(*found);
    }
    changed_ = true;
    return position;
}

void CDbFreeList::rangesChangedFrom(std::size_t index) {
    longest_.changedFrom(index, ranges_.size(), [&](std::size_t at) { return ranges_[at].length; });
}

void CDbFreeList::freeSpace(FileMark position, std::uint32_t length) {
    if (position == 0 || length == 0) return;
    if (position < kDbHeaderLength || position % 8 != 0 || std::uint64_t{position} + length > fileLength_)
        nodes_.reportDamage("free space lies outside the file");
    DbFreeRange freed{position, dbRoundUp(length)};

    auto last = std::ranges::lower_bound(ranges_, position, {}, &DbFreeRange::position);
    auto first = last;
    const DbFreeRange* before = first == ranges_.begin() ? nullptr : &first[-1];
    const DbFreeRange* after = last == ranges_.end() ? nullptr : &*last;
    if ((before && before->end() > position) || (after && after->position < freed.end()))
        nodes_.reportDamage("a record lies in free space");

    // Freeing 24 bytes at 816 between 16 free bytes at 800 and 8 at 840 first takes in the range
    // behind, giving 32, and then the one before, giving 48 bytes at 800.
    if (after && after->position == freed.end()) freed.length += (last++)->length;
    if (before && before->end() == position) freed = {before->position, (--first)->length + freed.length};
    const bool growsOne = last - first == 1;
    const auto place = ranges_.erase(first, last);
    const auto index = static_cast<std::size_t>(place - ranges_.begin());
    if (freed.end() == fileLength_) {
        fileLength_ = freed.position;
        rangesChangedFrom(index);
    } else {
        ranges_.insert(place, freed);
        // In the place of the one range it grew from, it leaves those behind it where they were.
        if (growsOne)
            longest_.changed(index, freed.length);
        else
            rangesChangedFrom(index);
    }
    changed_ = true;
}

void CDbFreeList::releaseNodes() {
    nodes_.clear();
    changed_ = true;
}

void CDbFreeList::storeNodes() {
    if (!changed_) return;
    releaseNodes();
    // While this is set, allocateSpace only extends the file, so space asked for inside the loop
    // cannot change ranges_ as it is being walked. After a failure changed_ is still true, and the
    // next call starts afresh.
    storingNodes_ = true;
    try {
        for (const DbFreeRange& range : ranges_) {
            const DbPosition room = nodes_.insertEntry(nodes_.end());
            room.leafAs<CDbFreeListNode>().entry(room.index) = range;
        }
    } catch (...) {
        storingNodes_ = false;
        throw;
    }
    storingNodes_ = false;
    changed_ = false;
}

} // namespace quillet
