#pragma once

#include "objectstore/index/CDbClass.h"
#include "objectstore/index/DbFindMemo.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace quillet {

/// The directory of a database file: its classes, their indexes, and through those every object.
/// The classes stay loaded; their indexes are read on demand.
///
/// A change does all that can fail (asking for keys, reading nodes) before it touches the first index.
class CDbClassIndex {
public:
    /// For an empty file.
    explicit CDbClassIndex(CDbStore& store);
    /// Reads the classes, and checks that each ID index is whole: a cut-off file must not be written to.
    void read(FileMark rootMark, std::uint32_t classCount);

    [[nodiscard]] FileMark getRootMark() const { return nodes_.getRootMark(); }
    [[nodiscard]] std::uint32_t getClassCount() const { return static_cast<std::uint32_t>(classes_.size()); }
    /// Positions in the indexes are good for as long as this stays the same.
    [[nodiscard]] std::uint64_t getChangeStamp() const { return changeStamp_; }

    [[nodiscard]] DbClassEntry* findClassEntry(ClassID id) const;
    /// Enters the class, and its ancestors, unless the file has it.
    DbClassEntry& addClass(ClassID id);
    /// Empty for a class that the file lacks.
    [[nodiscard]] std::span<DbClassEntry* const> getFamily(ClassID id, Subclasses subclasses) const;
    /// The tree in which a class's objects are filed for one of its indexes; null when that index is not kept.
    [[nodiscard]] CDbKeyedTree* getIndexTree(const DbClassEntry& entry, const DbIndexInfo& index) const;

    /// The object with this ID of the first class of the family that has one. Once it is loaded, looking it up again
    /// costs a probe of a memo, which forgets all that it knows on every change of the indexes and every purge.
    [[nodiscard]] MRefPtr<CDbPersist> findByID(ClassID classID, ObjectID id, Subclasses subclasses);
    [[nodiscard]] MRefPtr<CDbPersist> findByID(DbClassEntry& entry, ObjectID id);
    /// An object found by ID stays loaded, and stays the one that the same look-up finds, for as long as this stays
    /// the same; it changes with every change of the indexes and every purge, and no two class indexes share a value.
    [[nodiscard]] std::uint64_t getFindGeneration() const { return found_.getGeneration(); }
    /// The object of an entry of the class's ID index.
    [[nodiscard]] MRefPtr<CDbPersist> getEntryObject(DbClassEntry& entry, DbPosition position);

    void addObjectToIndexes(CDbPersist& object);
    void removeObjectFromIndexes(CDbPersist& object);
    void unfile(CDbPersist& object);
    /// Also for an object whose keys have changed without its being unfiled.
    void refile(CDbPersist& object);
    void changeID(CDbPersist& object, ObjectID id);
    /// To be told when DbRecord has moved an object's record.
    void recordMoved(const CDbPersist& object);

    /// Makes a loaded object the one that its entry leads to. False when there is no entry, or it has an object.
    bool adopt(CDbPersist& object);
    [[nodiscard]] std::vector<MRefPtr<CDbPersist>> getLoadedObjects() const;
    void deleteTemporaries(bool allClasses);
    void purge(const DbPurge& purge);
    /// Drops those of the named objects that are loaded, unchanged and held by nobody else, in the order named; the ID
    /// index keeps its nodes. An object named after those that held it goes with them. Answers how many went.
    std::size_t release(std::span<const DbObjectName> names);

    /// Queues for writing, in the new format, every node and object that the old one lays out differently.
    void changeFormat(const CDbFormat& from, const CDbFormat& to);
    /// Gives every class the indexes that the registry names, building those that the file lacks.
    void rebuildIndexes();
    /// Queues every node and object; see DbCommit.
    void commitAll(bool relocate);
    /// Queues the nodes of the classes that have changed.
    void commitClasses();

private:
    /// Where an object is, or is to be, in one keyed index.
    struct Filing {
        DbClassEntry* owner;
        CDbKeyedTree* tree;
        DbIndexKey key;
        DbPosition position;
    };

    void enter(DbClassEntry& entry);
    void linkFamilies();
    void checkIDIndex(DbClassEntry& entry);
    void touch(DbClassEntry& entry);

    [[nodiscard]] DbClassEntry& entryOf(const CDbPersist& object) const;
    [[nodiscard]] DbPosition positionOf(const CDbPersist& object) const;
    [[nodiscard]] std::vector<Filing> makeKeys(const CDbPersist& object) const;
    [[nodiscard]] std::vector<Filing> findFilings(const CDbPersist& object) const;
    void insertKeys(const std::vector<Filing>& filings);
    void removeKeys(const std::vector<Filing>& filings);
    [[nodiscard]] DbPosition placeID(DbClassEntry& entry, CDbPersist& object);

    template <class Visit>
    void forEachObject(DbClassEntry& entry, Visit visit) {
        for (const ObjectID id : entry.idIndex().getIDs())
            if (const MRefPtr<CDbPersist> object = findByID(entry, id)) visit(*object);
    }
    void matchSlots(DbClassEntry& entry, std::span<const DbIndexInfo> wanted, std::vector<DbIndexInfo>& stale);
    void buildIndex(const DbIndexInfo& index);

    CDbStore& store_;
    CDbTree nodes_;
    std::map<ClassID, DbClassEntry*> classes_;
    std::uint64_t changeStamp_;
    DbFindMemo found_;
};

} // namespace quillet
