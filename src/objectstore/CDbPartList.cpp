/*
 * Keeps a sequence of object IDs in a CDbKeyedTree and turns them into objects through the home
 * store of the list's owner. The tree is made on first use from the root mark and count that the
 * owner's record holds. A single change goes through insertAt or removeAt, which alter the tree,
 * void the remembered positions and members, adjust the count, mark the owner changed and last
 * tell the cursors. Cursors hold a position and no tree node, so they must stay registered with
 * the list to follow its changes.
 */
#include "objectstore/CDbPartList.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/DbRecord.h"
#include "objectstore/index/CDbClassIndex.h"
#include "objectstore/index/CDbKeyedTree.h"
#include "objectstore/stream/CDbStream.h"

#include <algorithm>

namespace quillet {
namespace {

bool isListNodeClass(ClassID id) {
    return id == DbClass::IDList || id == DbClass::LongIndex || id == DbClass::StringIndex;
}

} // namespace

// When the check fails, the CDbMember base has already enrolled with the owner; unwinding runs its
// destructor, which takes it out again.
CDbPartList::CDbPartList(CDbPersist* owner, ClassID memberClass, Order order, ClassID nodeClass, DbTag keyTag)
    : CDbMember(owner), memberClass_(memberClass), nodeClass_(nodeClass), keyTag_(keyTag), order_(order) {
    if (!owner || !isListNodeClass(nodeClass)) dbThrow(DbError::BadParameter, "A part list cannot be made like this.");
}

// Defined here because the header only declares CDbKeyedTree, and the unique_ptr needs the whole
// type to delete it.
CDbPartList::~CDbPartList() = default;

// An owner that is not stored gives the tree a null store. Once the tree exists, rootMark_ is no
// longer kept up to date.
CDbKeyedTree& CDbPartList::tree() const {
    if (!tree_) {
        CDbStore* store = getOwner()->isStored() ? getOwner()->getStore() : nullptr;
        tree_ = std::make_unique<CDbKeyedTree>(nodeClass_, store, rootMark_);
    }
    return *tree_;
}

// The open cursors stay registered but go behind the last entry, as their positions meant entries
// of the old tree.
void CDbPartList::forgetTree(FileMark rootMark, std::uint32_t count) {
    if (tree_) tree_->detach();
    tree_.reset();
    entriesChanged();
    rootMark_ = rootMark;
    count_ = count;
    for (CDbPartCursor* cursor : cursors_) cursor->moveOutside(CDbPartCursor::Place::AfterLast);
}

// Looking

MRefPtr<CDbPersist> CDbPartList::findMember(ObjectID id) const {
    const MRefPtr<CDbPersist> owner{getOwner()}; // Loading may purge.
    CDbStore* store = owner->getHomeStore();
    return store ? store->findByID(memberClass_, id) : nullptr;
}

MRefPtr<CDbPersist> CDbPartList::objectAt(std::uint32_t index) const {
    const CDbStore* store = getOwner()->getHomeStore();
    if (!store || index >= count_) return nullptr;
    // The model asks for a question's answers by place, again and again as it lays out and draws.
    const CDbClassIndex& classes = store->getClassIndex();
    if (membersFoundIn_ == classes.getFindGeneration() && index < membersFound_.size() && membersFound_[index])
        return membersFound_[index];
    // The look-up can itself change the find generation, so the generation is read again below
    // before the result is remembered.
    MRefPtr<CDbPersist> member = findMember(idAt(index));
    // Once found, the member is in the store's cache, whether it was loaded before or has been loaded now.
    if (membersFoundIn_ != classes.getFindGeneration()) {
        membersFound_.assign(count_, nullptr);
        membersFoundIn_ = classes.getFindGeneration();
    }
    // A member that was not found is remembered as null, which the test above takes as unknown, so
    // the next call looks again.
    if (index < membersFound_.size()) membersFound_[index] = member.get();
    return member;
}

ObjectID CDbPartList::idAt(std::uint32_t index) const {
    return index < count_ ? CDbKeyedTree::keyAt(tree().nthEntry(index)).id : 0;
}

std::vector<ObjectID> CDbPartList::getIDs() const {
    std::vector<ObjectID> ids = tree().getIDs();
    if (ids.size() != count_) tree().reportDamage("a list has not as many members as it counts");
    return ids;
}

std::optional<std::uint32_t> CDbPartList::indexOf(const CDbPersist& object) const {
    // IDs tell objects apart only within one store, so an object of another store could match by
    // number alone.
    if (object.getHomeStore() != getOwner()->getHomeStore()) return std::nullopt;
    if (!positionsKnown_) {
        positions_.clear();
        std::uint32_t index = 0;
        tree().forEachEntry<CDbKeyedLeaf>([&](const CDbKeyedLeaf& leaf, int entry) {
            positions_.push_back({leaf.keyAt(entry).id, index++});
        });
        if (index != count_) tree().reportDamage("a list has not as many members as it counts");
        // Sorted by ID and then by position: the list 7, 3, 7 gives (3,1), (7,0), (7,2), and a
        // search from (7,0) answers position 0 for ID 7.
        std::ranges::sort(positions_);
        positionsKnown_ = true;
    }
    // The first of an ID's entries sorts first.
    const auto found = std::ranges::lower_bound(positions_, Position{object.getID(), 0});
    if (found == positions_.end() || found->id != object.getID()) return std::nullopt;
    return found->index;
}

// Walks all the entries even after a match; the test of `found` is what keeps the first one.
std::optional<std::uint32_t> CDbPartList::scanForIndex(ObjectID id) const {
    std::optional<std::uint32_t> found;
    std::uint32_t index = 0;
    tree().forEachEntry<CDbKeyedLeaf>([&](const CDbKeyedLeaf& leaf, int entry) {
        if (!found && leaf.keyAt(entry).id == id) found = index;
        ++index;
    });
    return found;
}

std::unique_ptr<CDbPartCursor> CDbPartList::newCursor(const CDbSelect* selector, DbDirection direction) {
    return std::make_unique<CDbPartCursor>(*this, selector, direction);
}

std::unique_ptr<CDbCursor> CDbPartList::newReadingCursor(DbDirection direction) const {
    // DbObjects, the only user, keeps the cursor to itself and changes nothing through it.
    return const_cast<CDbPartList*>(this)->newCursor(nullptr, direction);
}

// Changing

/// The list keeps only an ID, so the member must be where that ID will be looked up.
void CDbPartList::admit(CDbPersist& object) {
    if (!CDbClassSelect{memberClass_}.matches(object))
        dbThrow(DbError::BadParameter, "A part must be of its list's member class.");
    DbRecord::shareHome(*getOwner(), object);
    CDbStore* store = getOwner()->getHomeStore();
    if (!store || (object.isStored() && object.getStore() != store))
        dbThrow(DbError::BadParameter, "A part must be in the store of its list.");
    // Adding the object gives it an ID, which insertAt needs for the key. That is why insertAt
    // admits before it makes the key.
    if (!object.isStored()) store->addObject(object);
}

void CDbPartList::add(CDbPersist& object) {
    insertAt(count_, object);
}

void CDbPartList::insertAt(std::uint32_t index, CDbPersist& object) {
    const MRefPtr<CDbPersist> owner{getOwner()};
    admit(object);
    const std::optional<DbIndexKey> key = tree().makeKey(object, keyTag_);
    if (!key) dbThrow(DbError::BadParameter, "A part lacks the value that its list is sorted by.");

    DbPosition place;
    if (order_ == Order::Insertion) {
        // In a list of 3, an index of 9 becomes 3, and the entry goes to the end.
        index = std::min(index, count_);
        place = index < count_ ? tree().nthEntry(index) : tree().end();
    } else {
        place = tree().placeToAdd(*key);
        if (order_ == Order::Sorted) {
            // An equal key would stand just before the place to add, so one look there finds a
            // duplicate. The list and its owner then stay unchanged.
            const DbPosition before = tree().entryBefore(place);
            if (before && CDbKeyedTree::keyAt(before) == *key) return;
        }
        // In a sorted list only the cursors need the number. It is taken before the insertion,
        // when the place still counts just the entries that will precede the new one.
        if (!cursors_.empty()) index = tree().numberOf(place);
    }
    tree().insert(place, *key);
    entriesChanged();
    ++count_;
    owner->setDirty();
    for (CDbPartCursor* cursor : cursors_) cursor->entryInserted(index);
}

bool CDbPartList::remove(const CDbPersist& object) {
    // The change forgets the index, so building one here would be wasted.
    const bool sameStore = object.getHomeStore() == getOwner()->getHomeStore();
    // scanForIndex compares nothing but IDs, hence the test of the stores first.
    const std::optional<std::uint32_t> index = !sameStore        ? std::nullopt
                                               : positionsKnown_ ? indexOf(object)
                                                                 : scanForIndex(object.getID());
    if (index) removeAt(*index);
    return index.has_value();
}

void CDbPartList::removeAt(std::uint32_t index) {
    if (index >= count_) return;
    tree().remove(tree().nthEntry(index));
    entriesChanged();
    --count_;
    getOwner()->setDirty();
    for (CDbPartCursor* cursor : cursors_) cursor->entryRemoved(index);
}

void CDbPartList::removeAll() {
    // The tree is made if need be, so that the entries in the file are cleared too. forgetTree
    // alone would only drop what is in memory.
    tree().clear();
    forgetTree(0, 0);
    getOwner()->setDirty();
}

void CDbPartList::copyFrom(const CDbPartList& other) {
    // Without this test, copying a list to itself would empty it.
    if (&other == this) return;
    std::vector<DbIndexKey> keys;
    other.tree().forEachEntry<CDbKeyedLeaf>([&](CDbKeyedLeaf& leaf, int index) { keys.push_back(leaf.keyAt(index)); });
    removeAll();
    memberClass_ = other.memberClass_;
    // Takes effect because removeAll has dropped the old tree: the next call of tree() makes one
    // of the new node class.
    nodeClass_ = other.nodeClass_;
    keyTag_ = other.keyTag_;
    DbRecord::shareHome(*getOwner(), *other.getOwner());
    for (const DbIndexKey& key : keys) {
        // The keys come in the other list's order, so appending keeps that order without a search.
        tree().insert(tree().end(), key);
        ++count_;
    }
    entriesChanged();
}

// The record

std::uint32_t CDbPartList::getFileLength(const CDbFormat& format) {
    // The count and root mark take 8 bytes; a format that keeps all three other fields needs 20.
    // The sum must match what writeObject writes.
    return 8 + (format.keepsNodeClass ? 4 : 0) + (format.keepsKeyTag ? 4 : 0) + (format.keepsMemberClass ? 4 : 0);
}

// Fields that the stored format lacks get the constructor's default values. The order is not in
// the record and stays as the constructor set it.
void CDbPartList::readObject(CDbStream& stream) {
    const CDbFormat& format = stream.getStoredFormat();
    const std::uint32_t count = stream.readULong();
    const FileMark rootMark = stream.readULong();
    const ClassID nodeClass = format.keepsNodeClass ? stream.readLong() : DbClass::IDList;
    // The count is bounded by the stream's length: with IDs of 4 bytes, 4,000 bytes cannot hold
    // more than 1,000 members.
    if (!isListNodeClass(nodeClass) || count > stream.getLength() / sizeof(ObjectID))
        stream.reportDamage("a part list is impossible");
    stream.requireInside(rootMark, 0);
    forgetTree(rootMark, count);
    nodeClass_ = nodeClass;
    keyTag_ = format.keepsKeyTag ? stream.readULong() : kNullTag;
    memberClass_ = format.keepsMemberClass ? stream.readLong() : DbClass::Persist;
}

void CDbPartList::writeObject(CDbStream& stream) const {
    const CDbFormat& format = stream.getWriteFormat();
    stream.writeULong(count_);
    // The tree's root can have moved since rootMark_ was read, so a tree that exists is asked
    // first.
    stream.writeULong(tree_ ? tree_->getRootMark() : rootMark_);
    if (format.keepsNodeClass) stream.writeLong(nodeClass_);
    if (format.keepsKeyTag) stream.writeULong(keyTag_);
    if (format.keepsMemberClass) stream.writeLong(memberClass_);
}

// Following the owner

bool CDbPartList::purge() {
    if (!tree_) return true;
    tree_->forgetLastAsked();
    return tree_->purge({0, DbPurgeDepth::Unused});
}

// A tree that is not made yet needs nothing here, since tree() will give it the owner's store.
void CDbPartList::ownerAdded() {
    if (tree_ && !tree_->isStored()) tree_->addToStore(*getOwner()->getStore());
}

void CDbPartList::loadAll() {
    // Called for its side effect: collecting the IDs visits every entry and so loads the leaves.
    static_cast<void>(getIDs());
}

void CDbPartList::ownerRemoved() {
    // CDbPersist sends this event while the owner still has its store, so even a tree made only
    // now can reach its file space.
    tree().removeFromStore();
}

void CDbPartList::ownerDetached() {
    // Without a tree in memory there is only a mark into a file that no longer holds the list, so
    // the list becomes empty.
    if (!tree_ || !tree_->detach()) forgetTree(0, 0);
}

void CDbPartList::ownerReverted() {
    // CDbPersist::revert reads the record next, and readObject then sets the count and root mark
    // again.
    forgetTree(0, 0);
}

void CDbPartList::changeFormat(const CDbFormat&, const CDbFormat&) {
    tree().changeFormat();
}

void CDbPartList::commit(bool relocate) {
    tree().commit(relocate);
}

// CDbPartCursor

CDbPartCursor::CDbPartCursor(CDbPartList& list, const CDbSelect* selector, DbDirection direction)
    : CDbCursor(selector, direction), list_(list), owner_(list.getOwner()) {
    // Registered only after start: if that threw, the destructor would not run and the list would
    // keep a dangling pointer.
    start();
    list_.cursors_.push_back(this);
}

CDbPartCursor::~CDbPartCursor() {
    // The owner is still held while this body runs, so the list is there to be told.
    std::erase(list_.cursors_, this);
}

bool CDbPartCursor::step(DbDirection direction) {
    // The number of entries before the cursor, not counting one that it stands on.
    std::uint32_t before = index_;
    if (place_ == Place::BeforeFirst) before = 0;
    if (place_ == Place::AfterLast) before = list_.getCount();

    if (direction == DbDirection::Forward) {
        // On entry 2 the next is 3, but from a gap at 2 it is 2, the entry that moved up into the
        // gap.
        index_ = place_ == Place::OnEntry ? before + 1 : before;
        place_ = index_ < list_.getCount() ? Place::OnEntry : Place::AfterLast;
    } else {
        // With nothing before the cursor this wraps round; step ignores index_ while the place is
        // BeforeFirst.
        index_ = before - 1;
        place_ = before > 0 ? Place::OnEntry : Place::BeforeFirst;
    }
    return place_ == Place::OnEntry;
}

bool CDbPartCursor::isAccepted() {
    if (!getSelector()) return true;
    const MRefPtr<CDbPersist> object = entryObject();
    // A member that the store no longer has fails any selector, but without a selector its entry
    // is accepted unseen.
    return object && getSelector()->matches(*object);
}

void CDbPartCursor::insertAfter(CDbPersist& object) {
    insert(object, 1);
}

void CDbPartCursor::insertBefore(CDbPersist& object) {
    insert(object, 0);
}

void CDbPartCursor::insert(CDbPersist& object, std::uint32_t offset) {
    // Must be read before the insertion, which changes the count.
    const bool wasEmpty = list_.getCount() == 0;
    switch (place_) {
    case Place::BeforeFirst: list_.insertAt(0, object); break;
    case Place::OnEntry: list_.insertAt(index_ + offset, object); break;
    case Place::InGap: list_.insertAt(index_, object); break;
    case Place::AfterLast: list_.add(object); break;
    }
    if (wasEmpty) start();
}

void CDbPartCursor::entryInserted(std::uint32_t index) {
    // An entry put in at the cursor's own index pushes its entry up: at 2, insertBefore moves the
    // cursor to 3, while insertAfter inserts at 3 and leaves it at 2.
    if (index <= index_) ++index_;
}

void CDbPartCursor::entryRemoved(std::uint32_t index) {
    if (index < index_)
        --index_;
    else if (index == index_ && place_ == Place::OnEntry)
        place_ = Place::InGap;
}

} // namespace quillet
