#pragma once

#include "objectstore/CDbFormat.h"
#include "objectstore/CDbPersist.h"
#include "objectstore/DbCache.h"
#include "objectstore/query/CDbCursor.h"

#include <any>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace quillet {

class CDbClassIndex;
class CDbDirtyList;
class CDbFileStream;
class CDbFreeList;

enum class DbPermission { Read = 1, ReadWrite = 3 };

/// How much a commit writes.
enum class DbCommit {
    Changes,
    Force,   ///< Every record, each reported to the commit trace.
    Compact, ///< As Force, moving records into free space nearer the start of the file.
};

/// A database file of persistent objects; docs/file-format.md describes the bytes.
///
///     new file:  setPath, create, open, addObject ..., commit
///     old file:  setPath, open
///     save as:   setPath, create, open, commit     (on a store that is open)
///
/// Nothing reaches the file between commits. A store that has no file yet holds its objects in memory.
/// Failures are thrown as Failure. Once the file has proved damaged, the store refuses to commit.
class CDbStore {
public:
    /// When the store commits so that the cache can drop changed objects too.
    enum class CommitBeforePurge { Never, Always, AsLastResort };
    /// Stamp modes that are not themselves the version to be stored.
    static constexpr std::int32_t kKeepVersions = 0, kCountVersions = -1, kTimeVersions = -2;

    struct Options {
        bool upgradeOnOpen = true;    ///< A writable open converts an older file.
        bool cleanTemporaries = true; ///< purgeTemporaries does its work.
        bool appendOnly = false;      ///< Free space is never used again.
        CommitBeforePurge commitBeforePurge = CommitBeforePurge::Never;
        std::int32_t stampMode = kKeepVersions;
    };

    CDbStore();
    virtual ~CDbStore();
    CDbStore(const CDbStore&) = delete;
    CDbStore& operator=(const CDbStore&) = delete;

    /// All stores, oldest first.
    [[nodiscard]] static std::span<CDbStore* const> getStores();

    /// Whatever the program wants to find again from the store, such as its document.
    [[nodiscard]] const std::any& getOwner() const { return owner_; }
    void setOwner(std::any owner) { owner_ = std::move(owner); }
    [[nodiscard]] Options& options() { return options_; }

    // The file

    /// Names the file of a closed store. An open store keeps its file and takes the path as the target of a save-as:
    /// the next commit writes the whole database beside it, renames it into place and carries on there.
    /// The store's own path calls a save-as off.
    void setPath(std::string path);
    /// Lets the pending save-as write a copy only; the store keeps its file and its unsaved changes.
    void setSaveACopy(bool copy) { saveACopy_ = copy; }
    [[nodiscard]] std::string getPath() const;
    /// The last component of the path.
    [[nodiscard]] std::string getName() const;
    [[nodiscard]] bool exists() const;

    /// Makes an empty file in place of any at the path. An open store's files are left alone.
    void create();
    /// A file too short to hold a database counts as a new one if `createAllowed`, and raises BadData if not.
    /// After a failure the store is closed. An open store keeps its contents and only takes the new permission.
    void open(DbPermission permission, bool createAllowed = false);
    /// Drops unsaved changes. Objects that are still held are no longer stored, and lose what they had not loaded.
    void close();
    /// Closes the file under an open store, and opens it again: for the time in which it is copied or packed.
    void closeFile();
    void reopenFile(DbPermission permission);

    [[nodiscard]] bool isOpen() const;
    /// True also without a file.
    [[nodiscard]] bool isReadOnly() const;
    /// The length that the file will have after the next commit.
    [[nodiscard]] std::uint32_t getFileLength() const;
    /// The version word of the file, which need not be open; nothing when the file is too short for a database.
    [[nodiscard]] std::optional<std::uint32_t> readFileVersion() const;
    /// The format in which records are read, and the one in which they are written.
    [[nodiscard]] const CDbFormat& getStoredFormat() const;
    [[nodiscard]] const CDbFormat& getWriteFormat() const;

    // Saving

    [[nodiscard]] bool isDirty() const;
    /// Writes all changes and flushes them to disk. Does nothing for a store that is closed or read-only.
    /// After a failure every change is still pending, and the file is put back as it was if the disk allows.
    void commit(DbCommit mode = DbCommit::Changes);
    /// Goes back to the last commit. Held objects read their records again; those added since are no longer stored.
    void revertAll();

    // Objects

    /// Gives the object a record and files it in the indexes of its class. It gets a new ID when it has none, or
    /// when another object of its class has the same. An object that is stored here already is filed again.
    void addObject(CDbPersist& object);
    /// dbNew and addObject in one.
    template <class T, class... Args>
    MRefPtr<T> add(Args&&... args) {
        MRefPtr<T> object = dbNew<T>(std::forward<Args>(args)...);
        addObject(*object);
        return object;
    }
    /// Frees the object's file space. It stays whole in memory while it is held, and can be added again.
    /// Does nothing for an object that is not stored here.
    void removeObject(CDbPersist& object);
    /// Takes the object out of its keyed indexes until addObject files it again; see CDbPersist::changeIndexedValue.
    void unfileObject(CDbPersist& object);
    /// Reserves `count` consecutive IDs and answers the first.
    ObjectID newObjectID(std::uint32_t count = 1);

    /// The object with this ID; null for the ID 0.
    [[nodiscard]] MRefPtr<CDbPersist> findByID(ClassID classID, ObjectID id, Subclasses = Subclasses::Included);
    /// The first object that the selector accepts, or the first of all without one.
    [[nodiscard]] MRefPtr<CDbPersist> findObject(ClassID classID, const CDbSelect* selector,
                                                 Subclasses = Subclasses::Included);
    /// Walks a class before its subclasses; each in the order of the index that serves the selector, else by ID.
    /// removeCurrent removes from the store. The store must outlive every use of the cursor.
    [[nodiscard]] std::unique_ptr<CDbCursor> newIndexCursor(ClassID classID, const CDbSelect* selector = nullptr,
                                                            Subclasses = Subclasses::Included,
                                                            DbDirection = DbDirection::Forward);
    [[nodiscard]] std::uint32_t getObjectCount(ClassID classID, Subclasses = Subclasses::Included) const;
    [[nodiscard]] std::uint32_t getClassCount() const;

    /// The same by C++ class, subclasses included.
    template <class T>
    [[nodiscard]] MRefPtr<T> find(ObjectID id) {
        return findByID(T::kClassID, id).template as<T>();
    }
    template <class T>
    [[nodiscard]] MRefPtr<T> find(const CDbSelect& selector) {
        return findObject(T::kClassID, &selector).template as<T>();
    }
    template <class T>
    [[nodiscard]] MRefPtr<T> findFirst() {
        return findObject(T::kClassID, nullptr).template as<T>();
    }
    template <class T>
    [[nodiscard]] DbObjects<T> each(DbDirection direction = DbDirection::Forward) {
        return DbObjects<T>{newIndexCursor(T::kClassID, nullptr, Subclasses::Included, direction)};
    }
    template <class T>
    [[nodiscard]] DbObjects<T> each(const CDbSelect& selector, DbDirection direction = DbDirection::Forward) {
        return DbObjects<T>{newIndexCursor(T::kClassID, &selector, Subclasses::Included, direction)};
    }

    /// The objects of a temporary class go at the next purgeTemporaries, which every open runs.
    void setClassTemporary(ClassID classID, bool temporary);
    /// With `allClasses`, objects of other classes that have Flag::Temporary go too.
    void purgeTemporaries(bool allClasses);

    // The cache

    /// Drops unchanged objects. True when `bytes`, and at least 64 KB, were released.
    bool purge(std::size_t bytes, DbPurgeDepth depth = DbPurgeDepth::Unused);
    /// Asks each store in turn until one succeeds.
    static bool purgeCache(std::size_t bytes, DbPurgeDepth depth = DbPurgeDepth::Unused);
    /// Drops unchanged objects that nobody holds, and the ID index nodes that they leave empty, until no more than
    /// `floor` bytes are in use; the loaded nodes of the indexes by key stay. For work that adds to the indexes between
    /// commits, whose additions would read those nodes again. Commits nothing.
    void purgeObjects(std::size_t floor);
    /// Drops those of the named objects that nobody else holds and that are unchanged, whatever the budget, in the
    /// order named: an object named after those that held it goes too. Look-ups by ID are remembered afresh once for
    /// the whole list, so that work which is done with many objects lets go of them in batches. Answers how many went.
    std::size_t releaseObjects(std::span<const DbObjectName> names);

    // For the store's own members and indexes

    [[nodiscard]] FileMark allocateSpace(std::uint32_t length);
    void freeSpace(FileMark mark, std::uint32_t length);
    /// Takes free space that lies before `limit`, if there is any.
    [[nodiscard]] std::optional<FileMark> findFreeSpace(std::uint32_t length, FileMark limit);
    void markDirty(CDbPersist& object, DirtyLevel level);
    [[nodiscard]] CDbFileStream& getMainStream() const { return *stream_; }
    [[nodiscard]] CDbClassIndex& getClassIndex() const { return *classes_; }
    [[nodiscard]] CDbFreeList& getFreeList() const { return *freeList_; }
    /// Never given twice, not even to the same store after it was closed.
    [[nodiscard]] std::uint32_t getSerial() const { return serial_; }

private:
    class Operation;

    void openMainFile(DbPermission permission, bool createAllowed);
    void loadFile();
    void dropContents();
    void resetIndexes();
    [[nodiscard]] const CDbFormat& findFormat(std::uint32_t formatVersion, std::uint32_t fileVersion) const;
    bool convertFormat();
    void prepareRecords(DbCommit mode);
    void writeChanges();
    void commitIntoTarget();
    void changesWritten();

    std::unique_ptr<CDbFileStream> stream_;
    std::unique_ptr<CDbDirtyList> dirtyList_;
    std::unique_ptr<CDbFreeList> freeList_;
    std::unique_ptr<CDbClassIndex> classes_;
    std::optional<std::string> target_; ///< Of a pending save-as.
    std::any owner_;
    Options options_;
    std::uint32_t serial_;
    ObjectID nextObjectID_ = 1;
    int operations_ = 0; ///< In progress; the indexes may be half changed while there is one.
    bool open_ = false;
    bool headerDirty_ = false;
    bool committing_ = false;
    bool saveACopy_ = false;
};

/// Files carry no type or creator codes here, so a file store adds nothing.
using CDbFileStore = CDbStore;

} // namespace quillet
