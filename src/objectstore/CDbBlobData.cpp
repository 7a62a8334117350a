/*
 * Moves a blob's bytes between memory, the owner's store and the cache budget. While mark_ is 0
 * the bytes have no place in the file and live in data_ alone. Otherwise getData fills data_ from
 * that place on demand and purge may empty it again. setData replaces the bytes and leaves them
 * dirty until writeData puts them at mark_.
 */
#include "objectstore/CDbBlobData.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "objectstore/DbFailure.h"
#include "objectstore/stream/CDbFileStream.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quillet {

CDbBlobData::~CDbBlobData() {
    DbCache::credit(charged_);
}

bool CDbBlobData::isStored() const {
    return getOwner() && getOwner()->isStored();
}

// Replaces the old charge by the new one. charged_ remembers what was booked, so that exactly this
// amount is credited later, here or in the destructor.
void CDbBlobData::settleCharge(bool stored) const {
    DbCache::credit(charged_);
    charged_ = stored ? static_cast<std::uint32_t>(data_.size()) : 0;
    DbCache::charge(charged_);
}

namespace {

/// Purges until `bytes` more would fit into the budget, and sees to it that `owner` survives that.
void makeRoom(CDbPersist& owner, std::size_t bytes) {
    const MRefPtr<CDbPersist> held{&owner};
    DbCache::reserve(bytes);
    // The reservation is given back at once because settleCharge books the real size; keeping both
    // would count the bytes twice.
    DbCache::credit(bytes);
}

} // namespace

ByteSpan CDbBlobData::getData() const {
    // Empty data_ with a mark means that the bytes are not loaded. Without a mark there is nothing
    // to read.
    if (data_.empty() && mark_ != 0) {
        makeRoom(*getOwner(), length_);
        data_ = getOwner()->getStore()->getMainStream().readBlock(mark_, length_);
        settleCharge(true);
    }
    return data_;
}

void CDbBlobData::setData(Bytes bytes) {
    if (bytes.size() > std::numeric_limits<std::int32_t>::max()) dbThrow(DbError::DiskFull, "The data is too large.");
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (isStored()) {
        // Only the growth needs room: with 100 bytes charged and 250 coming, 150 are asked for,
        // and settleCharge later credits 100 and charges 250.
        if (length > charged_) makeRoom(*getOwner(), length - charged_);
        if (mark_ == 0 || dbRoundUp(length) != dbRoundUp(length_)) {
            CDbStore& store = *getOwner()->getStore();
            // The new space is taken before the old is given up, so that a throw from
            // allocateSpace leaves mark, length and bytes as they were.
            const FileMark mark = store.allocateSpace(length);
            store.freeSpace(mark_, length_);
            mark_ = mark;
        }
        getOwner()->setDirty();
    }
    data_ = std::move(bytes);
    length_ = length;
    dirty_ = true;
    settleCharge(isStored());
}

void CDbBlobData::setDataCopy(ByteSpan bytes) {
    setData({bytes.begin(), bytes.end()});
}

void CDbBlobData::copyFrom(const CDbBlobData& other) {
    if (&other != this) setDataCopy(other.getData());
}

bool CDbBlobData::setBusy(bool busy) const {
    return std::exchange(busy_, busy);
}

std::string CDbBlobData::asText() const {
    const ByteSpan bytes = getData();
    // Without a zero byte the search ends at the end, and all the bytes become the text.
    return {bytes.begin(), std::ranges::find(bytes, 0)};
}

bool CDbBlobData::purge() {
    // Bytes without a mark exist only in memory, and dirty ones are not yet in the file, so
    // neither may be dropped.
    if (mark_ != 0 && !dirty_ && !busy_) {
        data_ = Bytes{};
        settleCharge(false);
    }
    return data_.empty();
}

void CDbBlobData::forgetData() {
    data_ = Bytes{};
    settleCharge(false);
    mark_ = 0;
    length_ = 0;
    dirty_ = false;
}

void CDbBlobData::readObject(CDbStream& stream) {
    forgetData();
    const FileMark mark = stream.readULong();
    const std::uint32_t length = stream.readULong();
    // An empty blob keeps mark_ at 0, whatever mark the record holds, so getData does not try to
    // read it.
    if (length == 0) return;
    if (mark < kDbHeaderLength) stream.reportDamage("a blob has no place");
    stream.requireInside(mark, length);
    mark_ = mark;
    length_ = length;
}

void CDbBlobData::writeObject(CDbStream& stream) const {
    stream.writeULong(mark_);
    stream.writeULong(length_);
}

void CDbBlobData::writeData(CDbStream& stream) const {
    if (!dirty_ || mark_ == 0) return;
    stream.setMark(mark_);
    stream.writeBytes(data_);
    stream.padTo(mark_ + dbRoundUp(length_));
}

void CDbBlobData::ownerAdded() {
    // Bytes that have a place keep it, and an empty blob needs none. Otherwise dirty_ makes
    // writeData fill the new space.
    if (mark_ != 0 || length_ == 0) return;
    mark_ = getOwner()->getStore()->allocateSpace(length_);
    dirty_ = true;
    settleCharge(true);
}

void CDbBlobData::loadAll() {
    static_cast<void>(getData());
}

void CDbBlobData::ownerRemoved() {
    getOwner()->getStore()->freeSpace(mark_, length_);
    ownerDetached();
}

void CDbBlobData::ownerDetached() {
    mark_ = 0;
    // The length now follows what is in memory; bytes that were not loaded before this point are
    // no longer reachable.
    length_ = static_cast<std::uint32_t>(data_.size());
    settleCharge(false);
}

void CDbBlobData::ownerReverted() {
    forgetData();
}

void CDbBlobData::commit(bool relocate) {
    if (mark_ == 0) return;
    if (relocate) {
        // The bytes must be in memory before mark_ moves, since getData reads from mark_ and
        // writeData will write data_ to the new place.
        loadAll();
        CDbStore& store = *getOwner()->getStore();
        if (const std::optional<FileMark> mark = store.findFreeSpace(length_, mark_)) {
            store.freeSpace(std::exchange(mark_, *mark), length_);
            dirty_ = true;
        }
    }
    if (const auto& trace = dbStoreSettings().commitTrace)
        trace({DbClass::None, getOwner()->getID(), mark_, dbRoundUp(length_)});
}

} // namespace quillet
