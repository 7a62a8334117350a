/*
 * Finds, files and removes a file's objects through the ID index and the keyed indexes of each
 * class. Classes enter classes_ either from the file through read or one at a time through
 * addClass, and linkFamilies then flattens the subclass lists so that a look-up can walk a family
 * in order. A look-up by ID tries the memo, then the ID indexes, and loads a record only when its
 * entry has no object yet. Insertions and removals end in touch, which marks the class for
 * writing, changes the stamp by which held positions are judged and empties the memo.
 */
#include "objectstore/index/CDbClassIndex.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/DbRecord.h"
#include "objectstore/index/CDbFreeList.h"

#include <set>
#include <utility>

namespace quillet {
namespace {

/// Questions have had no keyed indexes of their own since this version, though a file may still list their slots.
constexpr ClassID kQuestionClass = 24;
constexpr std::uint32_t kLastVersionWithQuestionIndexes = dbFileVersion(4);

/// One counter for all class indexes, so that a cursor also notices when its store has got a new one.
std::uint64_t lastChangeStamp = 0;

DbObjectEntry& objectEntryAt(const DbPosition& position) {
    return position.leafAs<CDbIDIndex>().entry(position.index);
}

} // namespace

CDbClassIndex::CDbClassIndex(CDbStore& store)
    : store_(store), nodes_(DbClass::ClassIndex, &store), changeStamp_(++lastChangeStamp) {}

// Classes

void CDbClassIndex::read(FileMark rootMark, std::uint32_t classCount) {
    nodes_ = CDbTree{DbClass::ClassIndex, &store_, rootMark};
    nodes_.forEachEntry<CDbClass>([&](CDbClass& leaf, int index) { enter(*leaf.entry(index)); });
    if (classes_.size() < classCount) nodes_.reportDamage("a class is missing");

    // One set serves all the lists, so a second mention of a class is damage even under another
    // parent. Each class thus has at most one parent, and Persist has none.
    std::set<ClassID> listed;
    for (const auto& [id, entry] : classes_) {
        entry->subclassList.forEachEntry<CDbSubclass>([&, parent = entry](CDbSubclass& leaf, int index) {
            const ClassID subclass = leaf.entry(index);
            if (subclass == DbClass::Persist || !findClassEntry(subclass) || !listed.insert(subclass).second)
                nodes_.reportDamage("a subclass list names an impossible class");
            parent->subclasses.push_back(subclass);
        });
        checkIDIndex(*entry);
    }
    linkFamilies();
    // A class that no list names is absent from the family of Persist, so the sizes differ. A file
    // without classes passes, as both are 0.
    if (getFamily(DbClass::Persist, Subclasses::Included).size() != classes_.size())
        nodes_.reportDamage("a class is in no subclass list");
}

// A class that the registry does not know is accepted as long as its ID is in range. A registered
// one must have indexes, since an entry without slots has no ID index. The insertion comes last in
// the condition, so a class that fails an earlier test is not entered.
void CDbClassIndex::enter(DbClassEntry& entry) {
    const CDbClassInfo* info = CDbClassInfo::lookup(entry.id);
    const bool inRange = entry.id >= CDbClassInfo::kLowestID && entry.id <= CDbClassInfo::kHighestID;
    if (!inRange || (info && info->getIndexes().empty()) || !classes_.emplace(entry.id, &entry).second)
        nodes_.reportDamage("the class index names an impossible class");
}

void CDbClassIndex::linkFamilies() {
    for (const auto& [id, entry] : classes_) {
        entry->family.clear();
        std::vector<ClassID> waiting{id};
        while (!waiting.empty()) {
            // A loop in the lists would otherwise never end. With three classes where 5 lists 6
            // and 6 lists 5, the family of 5 grows to 5, 6, 5, and the next round stops here.
            if (entry->family.size() == classes_.size()) nodes_.reportDamage("a class derives from itself");
            const DbClassEntry* member = entry->family.emplace_back(findClassEntry(waiting.back()));
            waiting.pop_back();
            // Pushed in reverse, the first subclass comes off the stack first. If 1 lists 2 and 3,
            // and 2 lists 4, the stack goes from 3, 2 to 3, 4 and the family becomes 1, 2, 4, 3.
            waiting.insert(waiting.end(), member->subclasses.rbegin(), member->subclasses.rend());
        }
    }
}

void CDbClassIndex::checkIDIndex(DbClassEntry& entry) {
    std::uint32_t count = 0;
    ObjectID last = 0;
    entry.idIndex().forEachEntry<CDbIDIndex>([&](const CDbIDIndex& leaf, int index) {
        // IDs must rise strictly from above 0, because findMatch searches by order. The sequence
        // 3, 7, 7 fails at its third entry, as 7 is not greater than the 7 before it.
        if (leaf.entry(index).id <= std::exchange(last, leaf.entry(index).id))
            nodes_.reportDamage("an ID index is out of order");
        if (store_.getFreeList().isFree(leaf.entry(index).mark)) nodes_.reportDamage("a record lies in free space");
        ++count;
    });
    if (count != entry.objectCount) nodes_.reportDamage("a class has not as many objects as it counts");
    if (DbCache::bytesInUse() > dbStoreSettings().cacheLimit) {
        const DbFindMemo::Forgetting forgetting{found_};
        entry.idIndex().purge({0, DbPurgeDepth::Unused});
    }
}

void CDbClassIndex::touch(DbClassEntry& entry) {
    entry.changed = true;
    changeStamp_ = ++lastChangeStamp;
    found_.forgetAll();
}

DbClassEntry* CDbClassIndex::findClassEntry(ClassID id) const {
    const auto found = classes_.find(id);
    return found == classes_.end() ? nullptr : found->second;
}

// Recursion enters the missing ancestors first and ends at Persist or at the first class already
// known. The parent's entry therefore exists by the time the new class is added to its subclass
// list.
DbClassEntry& CDbClassIndex::addClass(ClassID id) {
    if (DbClassEntry* known = findClassEntry(id)) return *known;
    const CDbClassInfo* info = CDbClassInfo::lookup(id);
    if (!info || !info->isDerivedFrom(DbClass::Persist))
        dbThrow(DbError::BadParameter, "Class " + std::to_string(id) + " is not registered as a persistent class.");
    DbClassEntry* parent = id == DbClass::Persist ? nullptr : &addClass(info->getParentID());

    auto entry = std::make_unique<DbClassEntry>(id, &store_);
    for (const DbIndexInfo& index : info->getIndexes())
        entry->slots.push_back({index, CDbKeyedTree{index.indexClass, &store_}});
    const DbPosition room = nodes_.insertEntry(nodes_.search<CDbClass>([id](const CDbClass& leaf, int index) {
        return static_cast<std::uint32_t>(leaf.entry(index)->id) < static_cast<std::uint32_t>(id);
    }));
    DbClassEntry& added = *(room.leafAs<CDbClass>().entry(room.index) = std::move(entry));
    enter(added);

    if (parent) {
        const DbPosition listRoom = parent->subclassList.insertEntry(parent->subclassList.end());
        listRoom.leafAs<CDbSubclass>().entry(listRoom.index) = id;
        parent->subclasses.push_back(id);
        touch(*parent);
    }
    linkFamilies();
    return added;
}

// A family begins with the class itself, so its first element alone is the answer without
// subclasses. The span points into a vector that linkFamilies refills, so it must not be kept
// across addClass.
std::span<DbClassEntry* const> CDbClassIndex::getFamily(ClassID id, Subclasses subclasses) const {
    const DbClassEntry* entry = findClassEntry(id);
    if (!entry) return {};
    return {entry->family.data(), subclasses == Subclasses::Included ? entry->family.size() : 1};
}

CDbKeyedTree* CDbClassIndex::getIndexTree(const DbClassEntry& entry, const DbIndexInfo& index) const {
    if (index.indexClass != DbClass::IDIndex) {
        if (index.keyTag == kNullTag) return nullptr; // Older layouts do not say what the key is.
        if (entry.id == kQuestionClass && store_.getStoredFormat().fileVersion > kLastVersionWithQuestionIndexes)
            return nullptr;
    }
    // An inherited index leads to the tree of its owner, as the class's own slot for it stays
    // empty.
    DbClassEntry* owner = findClassEntry(index.owner);
    DbIndexSlot* slot = owner ? owner->findIndexSlot(index) : nullptr;
    return slot ? &slot->tree : nullptr;
}

// Finding

MRefPtr<CDbPersist> CDbClassIndex::findByID(ClassID classID, ObjectID id, Subclasses subclasses) {
    if (CDbPersist* known = found_.recall(classID, id, subclasses)) return known;
    for (DbClassEntry* entry : getFamily(classID, subclasses)) {
        DbPosition position = entry->idIndex().findMatch({.id = id});
        if (!position) continue;
        // Only an object found loaded is remembered, so that a walk that loads each object once passes the memo by.
        if (const MRefPtr<CDbPersist>& loaded = objectEntryAt(position).object) {
            found_.remember(classID, id, subclasses, *loaded);
            return loaded;
        }
        return getEntryObject(*entry, std::move(position));
    }
    return nullptr;
}

MRefPtr<CDbPersist> CDbClassIndex::findByID(DbClassEntry& entry, ObjectID id) {
    DbPosition position = entry.idIndex().findMatch({.id = id});
    return position ? getEntryObject(entry, std::move(position)) : nullptr;
}

MRefPtr<CDbPersist> CDbClassIndex::getEntryObject(DbClassEntry& entry, DbPosition position) {
    // This copies the entry, so the ID and mark stay good even if loading changes the index.
    const auto [id, mark, loaded] = objectEntryAt(position);
    if (loaded) return loaded;

    const std::uint64_t stamp = changeStamp_;
    MRefPtr<CDbPersist> object = CDbClassInfo::create(entry.id);
    if (object->getClassID() != entry.id) nodes_.reportDamage("an abstract class has objects");
    DbRecord::assignID(*object, id);
    DbRecord::load(*object, store_, mark);
    // The reader of an old record may have added objects.
    if (changeStamp_ != stamp) position = positionOf(*object);
    // The entry gets the object only after the record has loaded, so a failed load leaves it empty
    // and the next look-up tries again.
    objectEntryAt(position).object = object;
    return object;
}

DbClassEntry& CDbClassIndex::entryOf(const CDbPersist& object) const {
    return *dbFailNil(findClassEntry(object.getClassID()));
}

DbPosition CDbClassIndex::positionOf(const CDbPersist& object) const {
    DbPosition position = entryOf(object).idIndex().findMatch({.id = object.getID()});
    if (!position) nodes_.reportDamage("an object is missing from its index");
    return position;
}

// Filing

std::vector<CDbClassIndex::Filing> CDbClassIndex::makeKeys(const CDbPersist& object) const {
    const DbClassEntry& entry = entryOf(object);
    std::vector<Filing> filings;
    for (const DbIndexSlot& slot : std::span{entry.slots}.subspan(1)) {
        CDbKeyedTree* tree = getIndexTree(entry, slot.info);
        // One tree gets one key per object, even if several slots lead to it. That also keeps the
        // filings independent: inserting or removing one cannot shift the position found for
        // another.
        if (!tree || std::ranges::find(filings, tree, &Filing::tree) != filings.end()) continue;
        if (const std::optional<DbIndexKey> key = tree->makeKey(object, slot.info.keyTag))
            filings.push_back({findClassEntry(slot.info.owner), tree, *key, {}});
    }
    return filings;
}

std::vector<CDbClassIndex::Filing> CDbClassIndex::findFilings(const CDbPersist& object) const {
    if (DbRecord::isUnfiled(object)) return {};
    std::vector<Filing> filings = makeKeys(object);
    for (Filing& filing : filings) {
        filing.position = filing.tree->findMatch(filing.key);
        // The key is made from the object's present values, which may have changed since it was
        // filed. When the new key is not found, the tree is searched for the object's ID instead,
        // so that the old entry can still be removed.
        if (!filing.position) filing.position = filing.tree->scanFor(object.getID());
    }
    return filings;
}

void CDbClassIndex::insertKeys(const std::vector<Filing>& filings) {
    for (const Filing& filing : filings) {
        filing.tree->insert(filing.position, filing.key);
        touch(*filing.owner);
    }
}

void CDbClassIndex::removeKeys(const std::vector<Filing>& filings) {
    for (const Filing& filing : filings) {
        if (!filing.position) continue;
        filing.tree->remove(filing.position);
        touch(*filing.owner);
    }
}

/// Sees to it that the object has an ID that is free in its class, and answers the ID's place.
DbPosition CDbClassIndex::placeID(DbClassEntry& entry, CDbPersist& object) {
    // The object's own ID is tried first, unless it is 0. If it is 12 and 12 is taken, the entry
    // just before the place has ID 12, so the next round starts from 0 and draws a new ID from the
    // store.
    for (ObjectID id = object.getID();; id = 0) {
        if (id == 0) DbRecord::assignID(object, id = store_.newObjectID());
        DbPosition place = entry.idIndex().placeToAdd({.id = id});
        if (place.index == 0 || objectEntryAt({place.leaf, place.index - 1}).id != id) return place;
    }
}

void CDbClassIndex::addObjectToIndexes(CDbPersist& object) {
    DbClassEntry& entry = addClass(object.getClassID());
    std::vector<Filing> filings = makeKeys(object);
    const DbPosition place = placeID(entry, object);
    for (Filing& filing : filings) {
        // The key was made before placeID settled the ID, which may have replaced the object's
        // own, so the ID is filled in before the place is sought.
        filing.key.id = object.getID();
        filing.position = filing.tree->placeToAdd(filing.key);
    }

    const std::uint64_t stamp = changeStamp_;
    DbRecord::add(object, store_);
    const DbIndexKey idKey{.id = object.getID()};
    // An override of addToStore may have added objects of its own.
    if (changeStamp_ != stamp)
        for (Filing& filing : filings) filing.position = filing.tree->placeToAdd(filing.key);
    const DbPosition idPlace = changeStamp_ == stamp ? place : entry.idIndex().placeToAdd(idKey);
    objectEntryAt(entry.idIndex().insert(idPlace, idKey)).object = &object;
    insertKeys(filings);
    ++entry.objectCount;
    touch(entry);
}

void CDbClassIndex::removeObjectFromIndexes(CDbPersist& object) {
    const DbCache::Waiver nothingLoadedMayGo;
    DbRecord::loadAll(object);
    unfile(object);
    DbRecord::remove(object);
    DbClassEntry& entry = entryOf(object);
    // The position is looked up only now, since loading the object may have added others and
    // shifted the entries. The keyed entries are gone already, taken out while the object could
    // still supply its keys.
    entry.idIndex().remove(positionOf(object));
    --entry.objectCount;
    touch(entry);
}

// A second call removes nothing, because findFilings answers an empty list once the object is
// marked unfiled. refile relies on this when it starts by unfiling.
void CDbClassIndex::unfile(CDbPersist& object) {
    removeKeys(findFilings(object));
    DbRecord::setUnfiled(object, true);
    object.setDirty(); // The commit files whatever is still unfiled by then.
}

void CDbClassIndex::refile(CDbPersist& object) {
    unfile(object);
    std::vector<Filing> filings = makeKeys(object);
    for (Filing& filing : filings) filing.position = filing.tree->placeToAdd(filing.key);
    // An entry may be left from a time when the object had no value to find it by.
    std::erase_if(filings, [](const Filing& filing) {
        const DbPosition before = filing.tree->entryBefore(filing.position);
        return before && CDbKeyedTree::keyAt(before) == filing.key;
    });
    insertKeys(filings);
    // The mark is cleared last, so if finding places or inserting fails, the object still counts
    // as unfiled and the commit can file it.
    DbRecord::setUnfiled(object, false);
}

void CDbClassIndex::changeID(CDbPersist& object, ObjectID id) {
    const MRefPtr<CDbPersist> held{&object};
    DbClassEntry& entry = entryOf(object);
    CDbKeyedTree& ids = entry.idIndex();
    // The object's present ID is refused too, as its own entry matches it.
    if (id == 0 || ids.findMatch({.id = id})) dbThrow(DbError::BadParameter, "The object cannot have this ID.");
    unfile(object);
    // Both entries exist for a moment. positionOf goes by the ID that the object still has, so it
    // finds the old entry, and only after that entry is removed may assignID change the ID. The
    // keyed entries were taken out before, as their keys contain the old ID.
    objectEntryAt(ids.insert(ids.upperBound({.id = id}), {.id = id})).object = held;
    ids.remove(positionOf(object));
    DbRecord::assignID(object, id);
    touch(entry);
    refile(object);
}

void CDbClassIndex::recordMoved(const CDbPersist& object) {
    // The leaf stores the mark of the record, so once the record moves the leaf must be written
    // again.
    positionOf(object).leaf->setDirty();
}

// All objects

bool CDbClassIndex::adopt(CDbPersist& object) {
    DbClassEntry* entry = findClassEntry(object.getClassID());
    const DbPosition position = entry ? entry->idIndex().findMatch({.id = object.getID()}) : DbPosition{};
    // An entry that already has an object refuses another, so that one record never has two
    // objects.
    if (!position || objectEntryAt(position).object) return false;
    DbRecord::attach(object, store_, objectEntryAt(position).mark);
    objectEntryAt(position).object = &object;
    return true;
}

std::vector<MRefPtr<CDbPersist>> CDbClassIndex::getLoadedObjects() const {
    std::vector<MRefPtr<CDbPersist>> objects;
    for (const auto& [id, entry] : classes_) {
        entry->idIndex().forEachLoadedNode([&](CDbIndexNode& node) {
            for (int index = 0; node.isLeaf() && index < node.getCount(); ++index)
                if (const auto& object = static_cast<CDbIDIndex&>(node).entry(index).object) objects.push_back(object);
        });
    }
    return objects;
}

void CDbClassIndex::deleteTemporaries(bool allClasses) {
    for (const auto& [id, entry] : classes_) {
        if (!entry->temporary && !allClasses) continue;
        // forEachObject collects the IDs before the first visit and looks each one up anew.
        // Removing objects along the way therefore does not upset the walk, and one that has
        // already gone with another is skipped.
        forEachObject(*entry, [&, wholeClass = entry->temporary](CDbPersist& object) {
            if (wholeClass || object.hasFlag(CDbPersist::Flag::Temporary)) store_.removeObject(object);
        });
    }
}

void CDbClassIndex::purge(const DbPurge& purge) {
    const DbFindMemo::Forgetting forgetting{found_};
    for (const auto& [id, entry] : classes_) {
        // The ID index comes first, and is the only one that holds objects.
        for (DbIndexSlot& slot : entry->slots) {
            if (purge.keepKeyIndexes && &slot != &entry->slots.front()) break;
            slot.tree.purge(purge);
        }
    }
}

std::size_t CDbClassIndex::release(std::span<const DbObjectName> names) {
    const DbFindMemo::Forgetting forgetting{found_};
    std::size_t released = 0;
    for (const auto& [classID, id] : names) {
        DbClassEntry* entry = findClassEntry(classID);
        const DbPosition position = entry ? entry->idIndex().findMatch({.id = id}) : DbPosition{};
        if (!position) continue;
        DbObjectEntry& cached = objectEntryAt(position);
        if (!cached.object || cached.object->isDirty() || !cached.object->isPurgeable()) continue;
        // The entry takes the mark from the object before letting it go, because getEntryObject
        // will load the record from there next time.
        cached.mark = cached.object->getMark();
        // Last, as freeing the object lets go of what it links to.
        cached.object.reset();
        ++released;
    }
    return released;
}

void CDbClassIndex::commitAll(bool relocate) {
    for (const auto& [id, entry] : classes_) {
        // Objects go before the ID index, whose entries hold the marks of their records: a record
        // that moves changes its leaf, which must not have been dealt with already.
        forEachObject(*entry, [relocate](CDbPersist& object) { DbRecord::commit(object, relocate); });
        entry->subclassList.commit(relocate);
        for (DbIndexSlot& slot : entry->slots) slot.tree.commit(relocate);
    }
    nodes_.commit(relocate);
}

void CDbClassIndex::commitClasses() {
    nodes_.forEachEntry<CDbClass>([](CDbClass& leaf, int index) {
        if (std::exchange(leaf.entry(index)->changed, false)) leaf.setDirty();
    });
}

} // namespace quillet
