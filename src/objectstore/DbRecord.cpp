/*
 * Carries persistent objects between memory and their records in the database file. Loading ties
 * an object to a store and a mark, then reads it; committing first settles the record's length and
 * place, and writing then fills exactly that space. The state lies in the object's own fields,
 * above all its mark and record length, which must change together because they describe the space
 * to give back later.
 */
#include "objectstore/DbRecord.h"

#include "objectstore/CDbDirtyList.h"
#include "objectstore/CDbMember.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/stream/CDbFileStream.h"
#include "platform/os/Clock.h"

namespace quillet {
namespace {

// In time mode the clock is cut to steps of 16: a version of 0x1000 and a clock of 0x100A fall
// into the same step, so the result is 0x1001. A mode that is none of the three named ones is
// itself the new version.
std::uint32_t nextVersion(std::uint32_t version, std::int32_t stampMode) {
    constexpr std::int64_t kEpochOffset = 2082758400;
    constexpr std::uint32_t kTimeBits = ~std::uint32_t{15};
    switch (stampMode) {
    case CDbStore::kKeepVersions: return version;
    case CDbStore::kCountVersions: return version + 1;
    case CDbStore::kTimeVersions: {
        const std::uint32_t now = static_cast<std::uint32_t>(os::currentTime() - kEpochOffset) & kTimeBits;
        return now == (version & kTimeBits) ? now + 1 : now;
    }
    default: return static_cast<std::uint32_t>(stampMode);
    }
}

} // namespace

void DbRecord::loadAll(CDbPersist& object) {
    object.forEachMember(&CDbMember::loadAll);
}

void DbRecord::load(CDbPersist& object, CDbStore& store, FileMark mark) {
    attach(object, store, mark);
    try {
        read(object);
    } catch (...) {
        // A half-read object must not keep its store and mark, or it would pass for one that has a
        // record.
        detach(object);
        throw;
    }
}

void DbRecord::attach(CDbPersist& object, CDbStore& store, FileMark mark) {
    object.store_ = &store;
    object.homeSerial_ = store.getSerial();
    object.fMark = mark;
    object.unfiled_ = false;
}

void DbRecord::read(CDbPersist& object) {
    CDbStream& stream = object.store_->getMainStream();
    // This also refuses mark 0, which stands for no space.
    if (object.fMark < kDbHeaderLength) stream.reportDamage("a record lies in the header");
    const FileMark outerMark = stream.getMark();
    stream.setMark(object.fMark);
    object.readObject(stream);
    stream.setMark(outerMark);
    // Measured in the stored format, because that is the space the record occupies now; fit
    // compares it with the length in the write format.
    object.recordLength_ = object.getFileLength(stream.getStoredFormat());
}

void DbRecord::detach(CDbPersist& object) {
    // Keeps the object alive until the end, in case the dirty list held the last reference.
    const MRefPtr<CDbPersist> held{&object};
    CDbDirtyList::unlist(object);
    object.store_ = nullptr;
    object.storeAssigned_ = false;
    object.fMark = 0;
    object.forEachMember(&CDbMember::ownerDetached);
}

void DbRecord::moveTo(CDbPersist& object, FileMark mark, std::uint32_t length) {
    // The old space has to be given back before the mark and length that describe it are
    // overwritten.
    object.store_->freeSpace(object.fMark, object.recordLength_);
    object.fMark = mark;
    object.recordLength_ = length;
    object.setDirty();
}

bool DbRecord::fit(CDbPersist& object) {
    // A member that an older file lacked still has what the constructor gave it, and no space.
    object.forEachMember(&CDbMember::ownerAdded);
    const std::uint32_t length = object.getFileLength(object.store_->getWriteFormat());
    // Rounded lengths decide: growing from 17 to 20 bytes stays within 24, but growing to 25 needs
    // 32 and moves the record.
    if (dbRoundUp(length) == dbRoundUp(object.recordLength_)) return false;
    // The new space is allocated before moveTo frees the old, so the old record's space is not
    // handed out again here.
    moveTo(object, object.store_->allocateSpace(length), length);
    return true;
}

bool DbRecord::commit(CDbPersist& object, bool relocate) {
    object.setDirty();
    // This comes before the search for free space, which needs the new length, and before the
    // trace, which reports the final mark.
    bool moved = fit(object);
    if (relocate) {
        if (const std::optional<FileMark> mark = object.store_->findFreeSpace(object.recordLength_, object.fMark)) {
            moveTo(object, *mark, object.recordLength_);
            moved = true;
        }
    }
    if (const auto& trace = dbStoreSettings().commitTrace)
        trace({object.getClassID(), object.fID, object.fMark, dbRoundUp(object.recordLength_)});
    object.forEachMember(&CDbMember::commit, relocate);
    return moved;
}

void DbRecord::write(CDbPersist& object, CDbStream& stream, std::int32_t stampMode) {
    object.fVersion = nextVersion(object.fVersion, stampMode);
    const FileMark end = object.fMark + dbRoundUp(object.recordLength_);
    stream.setMark(object.fMark);
    object.writeObject(stream);
    if (stream.getMark() > end)
        dbThrow(DbError::BadFormat,
                "A record of class " + std::to_string(object.getClassID()) + " is longer than its file length.");
    stream.padTo(end);
    object.forEachMember(&CDbMember::writeData, stream);
}

void DbRecord::committed(CDbPersist& object) {
    object.forEachMember(&CDbMember::committed);
}

void DbRecord::releaseLinks(CDbPersist& object) {
    object.forEachMember(&CDbMember::releaseLinks);
}

void DbRecord::shareHome(CDbPersist& object, const CDbPersist& other) {
    if (!object.getHomeStore()) object.homeSerial_ = other.homeSerial_;
}

} // namespace quillet
