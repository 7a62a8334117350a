/*
 * Keeps a database of persistent objects in memory and moves it to and from a file. Opening reads
 * a six-word header, which leads to the free list and the class index. Adding and removing objects
 * changes those indexes and the dirty list in memory. A commit then fixes where records lie,
 * writes records and header into the stream, and flushes them to the store's file or to the target
 * of a save-as. Scoped flags and counters keep purges and commits from running inside each other.
 * The list of stores and the purge flag are shared by the whole program and have no lock here.
 */
#include "objectstore/CDbStore.h"

#include "objectstore/CDbDirtyList.h"
#include "objectstore/CDbHost.h"
#include "objectstore/DbFailure.h"
#include "objectstore/DbRecord.h"
#include "objectstore/index/CDbClassIndex.h"
#include "objectstore/index/CDbFreeList.h"
#include "objectstore/query/CDbIndexCursor.h"
#include "objectstore/stream/CDbFileStream.h"
#include "objectstore/stream/DbJournal.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quillet {
namespace {

/// The six words at the start of the file.
struct Header {
    std::uint32_t fileVersion;
    FileMark freeListRoot;
    FileMark classIndexRoot;
    std::uint32_t classCount;
    // The first ID that newObjectID has not given out yet. loadFile reports a 0 here as damage,
    // since 0 stands for no object in findByID.
    ObjectID nextObjectID;
    std::uint32_t formatVersion;

    static Header read(CDbStream& stream) {
        stream.setMark(0);
        // The braces matter: they evaluate the reads from left to right, so the words land in the
        // fields in file order. As function arguments their order would be unspecified.
        Header header{stream.readULong(), stream.readULong(), stream.readULong(),
                      stream.readULong(), stream.readULong(), stream.readULong()};
        // If the upper half of the word equals Owners, the lower 16 bits are dropped: (Owners <<
        // 16) + 7 becomes plain Owners. findFormat thus gets one value for the whole group.
        if (header.formatVersion >> 16 == DbLayout::Owners) header.formatVersion = DbLayout::Owners;
        return header;
    }

    void write(CDbStream& stream) const {
        stream.setMark(0);
        // The order must match the order of the fields, because read fills them by position.
        for (const std::uint32_t word :
             {fileVersion, freeListRoot, classIndexRoot, classCount, nextObjectID, formatVersion})
            stream.writeULong(word);
    }
};

constexpr std::size_t kLeastPurge = 64 << 10;
/// A purge frees more than it is asked for, so that it serves many allocations.
constexpr std::size_t kPurgeGoal = 512 << 10, kPurgeGoalAfterCommit = 2 << 20;
constexpr int kFailedPassesBeforeLastResort = 4;

// Counted up by the constructor and again by close, so the first store starts with serial 1.
std::uint32_t lastSerial = 0;
// One flag for all stores: a destructor that runs during a purge may ask for memory again, and
// that inner purge must be refused.
bool purging = false;

std::vector<CDbStore*>& allStores() {
    // Never destroyed, because a static object may hold a store.
    static auto& stores = *new std::vector<CDbStore*>;
    return stores;
}

/// Sets a flag for a scope.
class FlagScope {
public:
    // The destructor clears the flag and does not restore an earlier value, so callers test the
    // flag before they make a scope. A nested scope would end the outer one early.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

} // namespace

/// Spans a change of the indexes, during which a purge must not commit.
class CDbStore::Operation {
public:
    // A counter and not a flag, so that operations can nest; purge commits only when it is back at
    // 0.
    explicit Operation(CDbStore& store) : store_(store) { ++store_.operations_; }
    ~Operation() { --store_.operations_; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    CDbStore& store_;
};

// The store joins the list as the last step. If anything before that throws, no destructor runs,
// and the list would be left with a dangling pointer.
CDbStore::CDbStore()
    : stream_(std::make_unique<CDbFileStream>()), dirtyList_(std::make_unique<CDbDirtyList>()), serial_(++lastSerial) {
    dbRegisterStoreClasses();
    resetIndexes();
    const CDbFormat& format = findFormat(DbLayout::Current, CDbHost::current().getCurrentFileVersion());
    stream_->setFormats(format, format);
    allStores().push_back(this);
}

CDbStore::~CDbStore() {
    // Leaves the list first, so that purgeCache cannot reach this store while its contents are
    // being taken down.
    std::erase(allStores(), this);
    dropContents();
}

std::span<CDbStore* const> CDbStore::getStores() {
    return allStores();
}

// The file

void CDbStore::setPath(std::string path) {
    if (!open_)
        stream_->setPath(std::move(path));
    else if (path == getPath() || os::isSameFile(path, getPath()))
        target_.reset();
    else
        target_ = std::move(path);
}

std::string CDbStore::getPath() const {
    return stream_->getPath();
}

std::string CDbStore::getName() const {
    const std::string& path = stream_->getPath();
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    // For "docs/a.db" the slash is at 4 and the name starts at 5.
    return path.substr(path.rfind('/') + 1);
}

bool CDbStore::exists() const {
    return os::isFile(stream_->getPath());
}

bool CDbStore::isOpen() const {
    return stream_->isOpen();
}

bool CDbStore::isReadOnly() const {
    // A pending save-as makes even a store with a read-only file writable, because the commit goes
    // to the target.
    return !target_ && (!open_ || stream_->isReadOnly());
}

std::uint32_t CDbStore::getFileLength() const {
    return freeList_->getFileLength();
}

const CDbFormat& CDbStore::getStoredFormat() const {
    return stream_->getStoredFormat();
}

const CDbFormat& CDbStore::getWriteFormat() const {
    return stream_->getWriteFormat();
}

std::optional<std::uint32_t> CDbStore::readFileVersion() const {
    // Uses a stream of its own, so the position and state of the main stream stay as they are.
    CDbFileStream file;
    file.setPath(getPath());
    file.open(false);
    if (file.getLength() <= kDbHeaderLength) return std::nullopt;
    return Header::read(file).fileVersion;
}

const CDbFormat& CDbStore::findFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) const {
    const CDbFormat* format = CDbHost::current().getFormat(formatVersion, fileVersion);
    if (!format) dbThrow(DbError::BadData, "The file is not a database that this version can read.");
    return *format;
}

void CDbStore::create() {
    if (open_) return;
    if (os::isLocked(getPath())) throw Failure{os::AlreadyOpenForWriting};
    os::writeFile(getPath(), {});
    forgetJournal(getPath());
}

void CDbStore::open(DbPermission permission, bool createAllowed) {
    // With a save-as pending, opening touches no file and ignores the permission. It only converts
    // the contents in memory, which the next commit writes to the target.
    if (target_) {
        convertFormat();
        return;
    }
    // Decides what a failure does: a store that was open before keeps its contents, while one
    // opened here is closed again.
    const bool wasOpen = open_;
    try {
        if (wasOpen)
            reopenFile(permission);
        else
            openMainFile(permission, createAllowed);
        if (options_.upgradeOnOpen && !isReadOnly() && convertFormat()) commit();
        if (!wasOpen) purgeTemporaries(false);
    } catch (...) {
        if (!wasOpen) close();
        throw;
    }
}

void CDbStore::openMainFile(DbPermission permission, bool createAllowed) {
    stream_->open(permission == DbPermission::ReadWrite);
    // Must be set before loading. Without it loadFile returns at once, and the close in open's
    // failure path would do nothing.
    open_ = true;
    if (stream_->getLength() > kDbHeaderLength) {
        dropContents();
        loadFile();
    } else if (createAllowed) {
        // Objects added before there was a file are kept here. The flag makes the next commit
        // write a header even if no object is dirty.
        headerDirty_ = true;
    } else {
        dbThrow(DbError::BadData, "The file is too short to be a database.");
    }
}

void CDbStore::loadFile() {
    if (!open_ || stream_->getLength() <= kDbHeaderLength) return;
    const Header header = Header::read(*stream_);
    const CDbFormat& format = findFormat(header.formatVersion, header.fileVersion);
    // The formats must be set before the indexes are read, since the stream reads in the stored
    // format.
    stream_->setFormats(format, format);
    freeList_->read(header.freeListRoot, stream_->getLength());
    classes_->read(header.classIndexRoot, header.classCount);
    if (header.nextObjectID == 0) stream_->reportDamage("the header names no next ID");
    // After a revert the IDs given out since stay used: the objects that had them may be added again.
    nextObjectID_ = std::max(nextObjectID_, header.nextObjectID);
}

void CDbStore::close() {
    if (!open_) return;
    dropContents();
    stream_->close();
    stream_->setDamaged(false);
    const CDbFormat& format = findFormat(DbLayout::Current, CDbHost::current().getCurrentFileVersion());
    stream_->setFormats(format, format);
    target_.reset();
    saveACopy_ = false;
    // Whoever remembered the old serial can tell that the contents it belonged to are gone.
    serial_ = ++lastSerial;
    open_ = false;
}

void CDbStore::closeFile() {
    // open_ stays set, so the contents are kept and reopenFile is allowed, while isOpen, which
    // asks the stream, answers false.
    stream_->close();
}

void CDbStore::reopenFile(DbPermission permission) {
    if (!open_) dbThrow(DbError::NotOpen, "The database is not open.");
    const bool writable = permission == DbPermission::ReadWrite;
    if (stream_->isOpen() && stream_->isReadOnly() != writable) return;
    // The old file is given up only when the new one is open. One of them is read-only, so they cannot collide.
    stream_->open(writable);
}

// Leaves nextObjectID_ alone, which revertAll relies on; only dropContents sets it back to 1.
void CDbStore::resetIndexes() {
    dirtyList_->clear();
    classes_ = std::make_unique<CDbClassIndex>(*this);
    freeList_ = std::make_unique<CDbFreeList>(*this);
    headerDirty_ = false;
}

void CDbStore::dropContents() {
    // These references keep the objects alive until they are detached and the indexes have been
    // replaced.
    const std::vector<MRefPtr<CDbPersist>> objects = classes_->getLoadedObjects();
    for (const MRefPtr<CDbPersist>& object : objects) DbRecord::detach(*object);
    resetIndexes();
    nextObjectID_ = 1;
}

// Changes only what is in memory and answers whether there was anything to convert; the caller
// commits.
bool CDbStore::convertFormat() {
    CDbHost& host = CDbHost::current();
    const CDbFormat& from = getStoredFormat();
    const CDbFormat& to = findFormat(from.formatVersion, host.getCurrentFileVersion());
    if (from.compareFormat(to) == CDbFormat::Comparison::Same) return false;

    // A file is in one format as a whole, so nothing can be written, or purged, until all is converted.
    const DbCache::Waiver waiver;
    const Operation operation{*this};
    host.notify(CDbHost::Notice::ConversionBegins);
    headerDirty_ = true;
    try {
        // During the conversion the stream reads the old format and writes the new one. Once the
        // indexes have been changed, both sides are the new format.
        stream_->setFormats(from, to);
        classes_->changeFormat(from, to);
        stream_->setFormats(to, to);
        freeList_->releaseNodes();
        if (!from.matchesFormat(to)) {
            host.notify(CDbHost::Notice::ReindexingBegins);
            classes_->rebuildIndexes();
            host.notify(CDbHost::Notice::ReindexingEnds);
        }
    } catch (...) {
        stream_->setDamaged(true); // Half a conversion must never be committed.
        throw;
    }
    host.notify(CDbHost::Notice::ConversionEnds);
    return true;
}

// Saving

bool CDbStore::isDirty() const {
    return headerDirty_ || !dirtyList_->getLaundry().empty();
}

void CDbStore::commit(DbCommit mode) {
    // committing_ turns a commit that is started from within this one into a no-op.
    if (committing_ || isReadOnly()) return;
    if (stream_->isDamaged()) dbThrow(DbError::BadData, "The database file is damaged, and is not written to.");
    const FlagScope committing{committing_};
    const DbCache::Waiver waiver;
    // Run before the test for changes, so that whatever they change goes out with this commit. A
    // save-as passes that test even when nothing has changed, because the target needs the whole
    // database.
    CDbHost::current().runDeferredActions();
    if (mode == DbCommit::Changes && !target_ && !isDirty()) return;

    prepareRecords(mode);
    stream_->discardWrites(); // Of a commit that failed before it reached the disk.
    writeChanges();
    if (target_) {
        commitIntoTarget();
    } else {
        stream_->flush(getFileLength());
        changesWritten();
    }
}

/// Settles where every record lies; nothing moves after this.
void CDbStore::prepareRecords(DbCommit mode) {
    // Records come first, because a moved one changes its class index. The class index follows,
    // and the free list is stored after both, when they have taken and given back their space.
    dirtyList_->forEachListed([&](CDbPersist& object) {
        if (!object.isStored()) return;
        if (DbRecord::isUnfiled(object)) classes_->refile(object);
        if (DbRecord::fit(object)) classes_->recordMoved(object);
    });
    const bool relocate = mode == DbCommit::Compact;
    if (relocate) freeList_->releaseNodes();
    if (mode != DbCommit::Changes) classes_->commitAll(relocate);
    classes_->commitClasses();
    freeList_->storeNodes();
    if (mode != DbCommit::Changes) freeList_->getNodes().commit(false);
}

void CDbStore::writeChanges() {
    // In the list's order: the stream lays each write down where it belongs.
    dirtyList_->forEachListed([&](CDbPersist& object) {
        if (object.isStored()) DbRecord::write(object, *stream_, options_.stampMode);
    });

    const CDbFormat& format = getWriteFormat();
    // The root marks are final only after prepareRecords, so the header cannot be put together
    // earlier.
    const Header header{format.fileVersion,      freeList_->getNodes().getRootMark(),
                        classes_->getRootMark(), classes_->getClassCount(),
                        nextObjectID_,           format.formatVersion};
    header.write(*stream_);
}

void CDbStore::commitIntoTarget() {
    if (os::isLocked(*target_)) throw Failure{os::AlreadyOpenForWriting};
    // What was deleted must not travel with a file that is handed on.
    for (const DbFreeRange& range : freeList_->getRanges()) {
        stream_->setMark(range.position);
        stream_->padTo(range.end());
    }
    os::FileReplacement replacement{*target_};
    stream_->flushIntoCopy(replacement.file(), getFileLength());
    std::unique_ptr<os::File> file = replacement.commit();
    forgetJournal(*target_);

    // Up to here target_ is still set, so a save-as that failed earlier stays pending and the next
    // commit tries it again.
    std::string path = *std::exchange(target_, std::nullopt);
    // A copy leaves without changesWritten: the objects stay dirty, and the next commit writes
    // them to the store's own file. The exchange makes the setting good for one save only.
    if (std::exchange(saveACopy_, false)) return;
    stream_->adopt(std::move(path), std::move(file));
    changesWritten();
}

void CDbStore::changesWritten() {
    dirtyList_->clear([](CDbPersist& object) { DbRecord::committed(object); });
    headerDirty_ = false;
}

void CDbStore::revertAll() {
    const DbCache::Waiver waiver;
    const Operation operation{*this};
    struct Loaded {
        MRefPtr<CDbPersist> object;
        DirtyLevel level;
    };
    std::vector<Loaded> loaded;
    // Removed objects are taken from the dirty list and the others from the class index. Their
    // levels are noted now, before resetIndexes clears both.
    for (const MRefPtr<CDbPersist>& object : dirtyList_->getLaundry())
        if (object->getDirty() == DirtyLevel::Removed) loaded.push_back({object, DirtyLevel::Removed});
    for (const MRefPtr<CDbPersist>& object : classes_->getLoadedObjects())
        loaded.push_back({object, object->getDirty()});

    resetIndexes();
    try {
        loadFile();
        // A new object has no record in the file to go back to, so it is detached, as is one that
        // the reloaded index does not adopt.
        for (const auto& [object, level] : loaded)
            if (level == DirtyLevel::New || !classes_->adopt(*object)) DbRecord::detach(*object);
        // A second pass, so that every object is adopted or detached before the first record is
        // read again. Clean objects already match the file and are skipped.
        for (const auto& [object, level] : loaded)
            if (level != DirtyLevel::Clean && object->isStored()) DbRecord::revert(*object);
    } catch (...) {
        for (const auto& [object, level] : loaded) DbRecord::detach(*object);
        close();
        throw;
    }
}

// Objects

void CDbStore::addObject(CDbPersist& object) {
    if (object.isStored() && object.getStore() != this)
        dbThrow(DbError::BadParameter, "An object cannot be in two stores.");
    // Keeps the object alive while the indexes change, even if they let go of the last other
    // reference.
    const MRefPtr<CDbPersist> held{&object};
    const Operation operation{*this};
    if (object.isStored()) {
        classes_->refile(object);
    } else {
        object.setStore(this); // Its keys may come from the objects it refers to.
        classes_->addObjectToIndexes(object);
    }
}

void CDbStore::removeObject(CDbPersist& object) {
    if (!object.isStored() || object.getStore() != this) return;
    const MRefPtr<CDbPersist> held{&object};
    const Operation operation{*this};
    classes_->removeObjectFromIndexes(object);
    headerDirty_ = true;
}

void CDbStore::unfileObject(CDbPersist& object) {
    if (!object.isStored() || object.getStore() != this) return;
    const MRefPtr<CDbPersist> held{&object};
    const Operation operation{*this};
    classes_->unfile(object);
}

ObjectID CDbStore::newObjectID(std::uint32_t count) {
    // Subtracting from the maximum cannot overflow, as adding count to the counter could. With the
    // counter at 10, a count of 3 answers 10 and leaves 13.
    if (count > std::numeric_limits<ObjectID>::max() - nextObjectID_)
        dbThrow(DbError::DiskFull, "The database has run out of object IDs.");
    headerDirty_ = true;
    return std::exchange(nextObjectID_, nextObjectID_ + count);
}

MRefPtr<CDbPersist> CDbStore::findByID(ClassID classID, ObjectID id, Subclasses subclasses) {
    return id == 0 ? nullptr : classes_->findByID(classID, id, subclasses);
}

MRefPtr<CDbPersist> CDbStore::findObject(ClassID classID, const CDbSelect* selector, Subclasses subclasses) {
    return CDbIndexCursor{*this, classID, selector, subclasses}.currentObject();
}

std::unique_ptr<CDbCursor> CDbStore::newIndexCursor(ClassID classID, const CDbSelect* selector, Subclasses subclasses,
                                                    DbDirection direction) {
    return std::make_unique<CDbIndexCursor>(*this, classID, selector, subclasses, direction);
}

std::uint32_t CDbStore::getObjectCount(ClassID classID, Subclasses subclasses) const {
    std::uint32_t count = 0;
    // No class means the root class, Persist. The counts come from the class entries, so no object
    // is loaded.
    for (const DbClassEntry* entry :
         classes_->getFamily(classID == DbClass::None ? DbClass::Persist : classID, subclasses))
        count += entry->objectCount;
    return count;
}

std::uint32_t CDbStore::getClassCount() const {
    return classes_->getClassCount();
}

void CDbStore::setClassTemporary(ClassID classID, bool temporary) {
    DbClassEntry& entry = classes_->addClass(classID);
    entry.temporary = temporary;
    entry.changed = true;
    // Without this, commit would see no change and return before it writes the class entry.
    headerDirty_ = true;
}

void CDbStore::purgeTemporaries(bool allClasses) {
    if (options_.cleanTemporaries) classes_->deleteTemporaries(allClasses);
}

// The cache

bool CDbStore::purge(std::size_t bytes, DbPurgeDepth depth) {
    if (purging) return false;
    const FlagScope scope{purging};
    const DbCache::Waiver waiver; // For whatever a destructor loads.
    const std::size_t target = std::max(bytes, kLeastPurge);
    const std::size_t before = DbCache::bytesInUse();

    // Asked for 10 KB with 3 MB in use, target is 64 KB and goal 512 KB, so the classes purge down
    // to 2560 KB. The answer is true if at most 3008 KB remain in use.
    std::size_t goal = std::max(target, kPurgeGoal);
    const bool lastResort = DbCache::failedPasses() >= kFailedPassesBeforeLastResort;
    const CommitBeforePurge rule = options_.commitBeforePurge;
    // An operation in progress may have left the indexes half changed, and a commit would write
    // them in that state.
    if (operations_ == 0 &&
        (rule == CommitBeforePurge::Always || (rule == CommitBeforePurge::AsLastResort && lastResort))) {
        commit();
        goal = std::max(target, kPurgeGoalAfterCommit);
    }
    // The min keeps the subtraction from wrapping below 0 when less is in use than the goal; the
    // floor is then 0.
    classes_->purge({before - std::min(before, goal), depth});
    return DbCache::bytesInUse() + target <= before;
}

void CDbStore::purgeObjects(std::size_t floor) {
    if (purging) return;
    const FlagScope scope{purging};
    const DbCache::Waiver waiver;
    classes_->purge({floor, DbPurgeDepth::Unused, true});
}

std::size_t CDbStore::releaseObjects(std::span<const DbObjectName> names) {
    // During a purge nothing is released and the answer is 0.
    if (purging) return 0;
    const FlagScope scope{purging};
    const DbCache::Waiver waiver; // For whatever a destructor loads.
    return classes_->release(names);
}

bool CDbStore::purgeCache(std::size_t bytes, DbPurgeDepth depth) {
    // By index, because a purged object may take a store of its own with it.
    for (std::size_t next = allStores().size(); next > 0; next = std::min(next - 1, allStores().size()))
        if (allStores()[next - 1]->purge(bytes, depth)) return true;
    return false;
}

// For members and indexes

FileMark CDbStore::allocateSpace(std::uint32_t length) {
    return freeList_->allocateSpace(length);
}

void CDbStore::freeSpace(FileMark mark, std::uint32_t length) {
    freeList_->freeSpace(mark, length);
}

std::optional<FileMark> CDbStore::findFreeSpace(std::uint32_t length, FileMark limit) {
    return freeList_->findFreeSpace(length, limit);
}

void CDbStore::markDirty(CDbPersist& object, DirtyLevel level) {
    dirtyList_->recordChange(object, level);
}

} // namespace quillet
