/*
 * Implements the life of a stored object: its counted memory, flags, record, and its entry into
 * and exit from a store. Changes reach the file through setDirty, which queues the object with its
 * store and does nothing without one. Events of the object's life are passed on to its enrolled
 * members, and the order of those calls against the changes of store_ and fMark matters. The home
 * store is remembered by serial number, so references can still be resolved after removal.
 */
#include "objectstore/CDbPersist.h"

#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbDirtyList.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbCache.h"
#include "objectstore/DbRecord.h"
#include "objectstore/index/CDbClassIndex.h"
#include "objectstore/stream/CDbStream.h"

#include <algorithm>

namespace quillet {
namespace {

using Flag = CDbPersist::Flag;

template <class... Flags>
constexpr std::uint16_t bitsOf(Flags... flags) {
    return (static_cast<std::uint16_t>(flags) | ...);
}

constexpr std::uint16_t kCopiedFlags =
    bitsOf(Flag::Leaf, Flag::Root, Flag::Temporary, Flag::Bool1, Flag::Bool2, Flag::Bool3);
/// Flag::Local is one value of a field of two bits.
constexpr std::uint16_t kLocalField = 0x1800;

struct Field {
    DbTag tag;
    std::string_view name;
};

constexpr Field kFields[] = {
    {kIDTag, "fID"},
    {fourCC("NPlf"), "fLeaf"},
    {fourCC("NPrt"), "fRoot"},
    {fourCC("NPtm"), "fTemporary"},
    {fourCC("NPlo"), "fLocal"},
    {fourCC("NPbz"), "fBusy"},
    {fourCC("NPb1"), "fBool1"},
    {fourCC("NPb2"), "fBool2"},
    {fourCC("NPb3"), "fBool3"},
    {fourCC("NPdy"), "fDirty"},
    {fourCC("NPvr"), "fVersion"},
    {fourCC("mark"), "fMark"},
    {fourCC("NPrc"), "fRefCnt"},
    {fourCC("NPpr"), "fParent"},
};

std::size_t liveCount = 0;

} // namespace

CDbPersist::CDbPersist() : flags_(bitsOf(Flag::Leaf, Flag::Root)) {
    ++liveCount;
}

CDbPersist::~CDbPersist() {
    --liveCount;
}

void* CDbPersist::operator new(std::size_t size) {
    // The room is reserved before the allocation, and given back if that fails, so that the budget
    // matches the memory in use.
    DbCache::reserve(size);
    try {
        return ::operator new(size);
    } catch (...) {
        DbCache::credit(size);
        throw;
    }
}

// The virtual destructor makes `size` that of the real class, so the credit equals what operator
// new reserved.
void CDbPersist::operator delete(void* memory, std::size_t size) {
    DbCache::credit(size);
    ::operator delete(memory);
}

std::size_t CDbPersist::getLiveCount() {
    return liveCount;
}

void CDbPersist::release() const noexcept {
    if (--fRefCnt == 0) delete this;
}

void CDbPersist::setID(ObjectID id) {
    // An object outside a store is in no index, so its ID can simply be set.
    if (!store_)
        fID = id;
    else if (id != fID)
        store_->getClassIndex().changeID(*this, id);
}

void CDbPersist::setStore(CDbStore* store) {
    // A stored object keeps its real store; for others, null withdraws the earlier assignment.
    if (store_) return;
    storeAssigned_ = store != nullptr;
    homeSerial_ = store ? store->getSerial() : 0;
}

CDbStore* CDbPersist::getHomeStore() const {
    if (store_) return store_;
    // Searching the open stores by serial gives null for a store that has gone, where a kept
    // pointer would dangle.
    const auto stores = CDbStore::getStores();
    const auto home = std::ranges::find(stores, homeSerial_, &CDbStore::getSerial);
    return home == stores.end() ? nullptr : *home;
}

void CDbPersist::setDirty(DirtyLevel level) {
    if (store_) store_->markDirty(*this, level);
}

void CDbPersist::unfile() {
    if (store_) store_->unfileObject(*this);
}

void CDbPersist::refile() {
    if (store_) store_->addObject(*this);
}

void CDbPersist::setFlag(Flag flag, bool on) {
    if (hasFlag(flag) == on) return;
    flags_ ^= bitsOf(flag);
    setDirty();
}

std::optional<DbValue> CDbPersist::getValue(DbTag tag) const {
    switch (tag) {
    case kIDTag: return static_cast<std::int32_t>(fID);
    case fourCC("NPlf"): return hasFlag(Flag::Leaf);
    case fourCC("NPrt"): return hasFlag(Flag::Root);
    case fourCC("NPtm"): return hasFlag(Flag::Temporary);
    // Compares both bits of the field: 0x0800 is local, but 0x1800 is not, although hasFlag would
    // say so.
    case fourCC("NPlo"): return (flags_ & kLocalField) == bitsOf(Flag::Local);
    case fourCC("NPbz"): return fBusy;
    case fourCC("NPb1"): return hasFlag(Flag::Bool1);
    case fourCC("NPb2"): return hasFlag(Flag::Bool2);
    case fourCC("NPb3"): return hasFlag(Flag::Bool3);
    case fourCC("NPdy"): return static_cast<std::int16_t>(fDirty);
    case fourCC("NPvr"): return static_cast<std::int32_t>(fVersion);
    case fourCC("mark"): return static_cast<std::int32_t>(fMark);
    case fourCC("NPrc"): return static_cast<std::int16_t>(fRefCnt);
    case fourCC("NPpr"): return getParentInIndex();
    default: return std::nullopt;
    }
}

bool CDbPersist::setValue(DbTag tag, const DbValue& value) {
    if (tag != kIDTag) return false;
    setID(dbValueAs<ObjectID>(value));
    return true;
}

DbTag CDbPersist::getTagAt(int& index) const {
    if (index < std::ssize(kFields)) return index < 0 ? kNullTag : kFields[index].tag;
    // There are 14 fields here, so an index of 16 becomes 2 for the subclass.
    index -= static_cast<int>(std::size(kFields));
    return kNullTag;
}

std::string_view CDbPersist::getTagName(DbTag tag) const {
    const Field* field = std::ranges::find(kFields, tag, &Field::tag);
    return field == std::end(kFields) ? std::string_view{} : field->name;
}

std::uint32_t CDbPersist::getFileLength(const CDbFormat& format) const {
    // Two bytes of flags, and four more for the version where the format keeps it.
    return format.keepsVersions ? 6 : 2;
}

void CDbPersist::readObject(CDbStream& stream) {
    flags_ = stream.readUShort() & (kCopiedFlags | kLocalField);
    if (stream.getStoredFormat().keepsVersions) fVersion = stream.readULong();
}

void CDbPersist::writeObject(CDbStream& stream) const {
    stream.writeUShort(flags_);
    if (stream.getWriteFormat().keepsVersions) stream.writeULong(fVersion);
}

void CDbPersist::copyFrom(const CDbPersist& other) {
    // The two-bit local field is not copied; it keeps this object's value.
    flags_ = static_cast<std::uint16_t>((flags_ & ~kCopiedFlags) | (other.flags_ & kCopiedFlags));
    // A stored object is indexed under its ID, so only setID may change that.
    if (!store_) fID = other.fID;
    DbRecord::shareHome(*this, other);
    setDirty();
}

MRefPtr<CDbPersist> CDbPersist::clone() const {
    // Holds this object while the copy is made, as making one can call for cache room.
    const MRefPtr<const CDbPersist> held{this};
    MRefPtr<CDbPersist> copy = CDbClassInfo::create(getClassID());
    copy->copyFrom(*this);
    return copy;
}

void CDbPersist::changeFormat(const CDbFormat& from, const CDbFormat& to) {
    setDirty();
    forEachMember(&CDbMember::changeFormat, from, to);
    if (const auto& progress = dbStoreSettings().progress) progress();
}

bool CDbPersist::isPurgeable() const {
    // One reference may be the index's own; a second means that somebody else uses the object.
    return !fBusy && fRefCnt < 2;
}

void CDbPersist::purge() {
    forEachMember(&CDbMember::purge);
}

void CDbPersist::addToStore(CDbStore& store) {
    const std::uint32_t length = getFileLength(store.getWriteFormat());
    // Must come before setDirty and the members' event, which both rely on the object having its
    // store.
    DbRecord::attach(*this, store, store.allocateSpace(length));
    recordLength_ = length;
    setDirty(DirtyLevel::New);
    forEachMember(&CDbMember::ownerAdded);
}

void CDbPersist::removeFromStore() {
    // Members give back their space first, while the owner still has its store.
    forEachMember(&CDbMember::ownerRemoved);
    store_->freeSpace(fMark, recordLength_);
    // Has to precede the clearing of store_, or the removal would not be queued. homeSerial_ is
    // left alone for getHomeStore.
    setDirty(DirtyLevel::Removed);
    store_ = nullptr;
    storeAssigned_ = false;
    fMark = 0;
}

void CDbPersist::revert() {
    // Members drop their state before the record is read, since reading fills them again.
    forEachMember(&CDbMember::ownerReverted);
    DbRecord::read(*this);
}

} // namespace quillet
