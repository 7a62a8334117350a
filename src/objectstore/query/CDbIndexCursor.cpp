/*
 * Walks the objects of a class, and of its subclasses if asked, through the indexes that suit the
 * selector best. Entering from an end plans a list of ranges, each one index with the classes that
 * share it and the keys to visit; step then exhausts one range before it tries the next. The
 * cursor remembers both a tree position and the key found there: the position is quick but holds
 * only while the change stamp stays the same, and the key finds the place again afterwards.
 */
#include "objectstore/query/CDbIndexCursor.h"

#include "objectstore/CDbStore.h"
#include "objectstore/index/CDbClassIndex.h"

namespace quillet {

CDbIndexCursor::CDbIndexCursor(CDbStore& store, ClassID classID, const CDbSelect* selector, Subclasses subclasses,
                               DbDirection direction)
    : CDbCursor(selector, direction), store_(store), classID_(classID), subclasses_(subclasses) {
    // start calls virtual methods that this class implements, so it has to run here and not in the
    // base constructor.
    start();
}

DbIndexInfo CDbIndexCursor::chooseIndex(const DbClassEntry& entry) const {
    // The first slot counts as the ID index. Another replaces it only by serving strictly more of
    // the selector's terms and having a tree, so a tie keeps the earlier slot.
    DbIndexInfo best = entry.slots.front().info;
    if (!getSelector()) return best;
    int mostServed = getSelector()->termsServed(DbClass::IDIndex, kIDTag);
    for (const DbIndexSlot& slot : std::span{entry.slots}.subspan(1)) {
        const int served = getSelector()->termsServed(slot.info.indexClass, slot.info.keyTag);
        if (served > mostServed && store_.getClassIndex().getIndexTree(entry, slot.info)) {
            best = slot.info;
            mostServed = served;
        }
    }
    return best;
}

void CDbIndexCursor::planRanges() {
    ranges_.clear();
    for (const DbClassEntry* entry : store_.getClassIndex().getFamily(classID_, subclasses_)) {
        const DbIndexInfo index = chooseIndex(*entry);
        // Classes that chose the same index become one range, or its tree would be walked once for
        // each of them.
        if (const auto shared = std::ranges::find(ranges_, index, &Range::index); shared != ranges_.end()) {
            shared->classes.push_back(entry->id);
            continue;
        }
        Range& added = ranges_.emplace_back(Range{index, {entry->id}, {}, nullptr});
        if (!getSelector()) continue;
        // Each range has its own clone, since useIndex is called on it for that range's index
        // while it fills in the keys.
        added.selector = getSelector()->clone();
        added.selector->useIndex(index.indexClass, index.indexClass == DbClass::IDIndex ? kIDTag : index.keyTag,
                                 added.keys);
    }
}

CDbKeyedTree* CDbIndexCursor::tree() const {
    const CDbClassIndex& classes = store_.getClassIndex();
    // Any class of the range leads to the shared tree, so the first will do.
    const DbClassEntry* entry = classes.findClassEntry(range().classes.front());
    return entry ? classes.getIndexTree(*entry, range().index) : nullptr;
}

CDbCursor::Place CDbIndexCursor::locate() {
    const std::uint64_t stamp = store_.getClassIndex().getChangeStamp();
    // A changed stamp means that position_ may be void, so the entry is sought again by key. If it
    // is gone, key_ still marks the gap.
    if (place_ == Place::OnEntry && changeStamp_ != stamp) {
        CDbKeyedTree* current = tree();
        position_ = current ? current->findMatch(key_) : DbPosition{};
        if (!position_) place_ = Place::InGap;
        changeStamp_ = stamp;
    }
    return place_;
}

void CDbIndexCursor::moveOutside(Place end) {
    place_ = end;
    position_ = {};
}

// From a gap the key alone decides: with 20 removed from 10, 20, 30, forward takes the first entry
// above 20, which is 30, and backward the last one below it, 10.
DbPosition CDbIndexCursor::neighbour(DbDirection direction) {
    CDbKeyedTree* current = tree();
    if (!current) return {};
    const bool forward = direction == DbDirection::Forward;
    DbPosition found;
    if (place_ == Place::OnEntry)
        found = forward ? current->entryAfter(position_) : current->entryBefore(position_);
    else
        found = forward ? current->entryAt(current->upperBound(key_)) : current->entryBefore(current->lowerBound(key_));

    // Besides telling of damage, this is what makes every walk end.
    if (found && (forward ? CDbKeyedTree::keyAt(found) <= key_ : CDbKeyedTree::keyAt(found) >= key_))
        current->reportDamage("an index is out of order");
    return found;
}

// The entry found may lie beyond the range's other bound, which land checks: for keys 5 to 8 in an
// index of 3 and 12, forward finds 12 and land refuses it.
DbPosition CDbIndexCursor::edgeOfRange(DbDirection direction) {
    CDbKeyedTree* current = tree();
    if (!current) return {};
    const auto& [low, high] = range().keys;
    if (direction == DbDirection::Forward) return current->entryAt(low ? current->lowerBound(*low) : current->begin());
    return current->entryBefore(high ? current->upperBound(*high) : current->end());
}

bool CDbIndexCursor::land(DbPosition position) {
    // A refusal changes nothing, so step can go on to another range.
    if (!position || !range().keys.contains(CDbKeyedTree::keyAt(position))) return false;
    key_ = CDbKeyedTree::keyAt(position);
    position_ = std::move(position);
    changeStamp_ = store_.getClassIndex().getChangeStamp();
    place_ = Place::OnEntry;
    return true;
}

bool CDbIndexCursor::step(DbDirection direction) {
    const bool forward = direction == DbDirection::Forward;
    const Place entrance = forward ? Place::BeforeFirst : Place::AfterLast;
    const Place exit = forward ? Place::AfterLast : Place::BeforeFirst;
    // locate comes first because neighbour relies on place_ and position_ being up to date.
    if (locate() == exit) return false;

    if (place_ == entrance) {
        // Ranges are planned anew at each entrance, from either end, so a restarted walk takes in
        // classes and indexes as they are now.
        planRanges();
        rangeNumber_ = forward ? -1 : static_cast<int>(ranges_.size());
    } else if (land(neighbour(direction))) {
        return true;
    }
    // Standing outside is the result unless a later range yields an entry, as land then sets the
    // place again.
    moveOutside(exit);
    const int stride = forward ? 1 : -1;
    for (rangeNumber_ += stride; rangeNumber_ >= 0 && rangeNumber_ < std::ssize(ranges_); rangeNumber_ += stride)
        if (land(edgeOfRange(direction))) return true;
    return false;
}

MRefPtr<CDbPersist> CDbIndexCursor::entryObject() {
    CDbClassIndex& classes = store_.getClassIndex();
    // Only an entry of the ID index that still exists can give its object by position; otherwise
    // the object is looked up by ID, in each class of the range until one has it.
    const bool onRecord = range().index.indexClass == DbClass::IDIndex && locate() == Place::OnEntry;
    for (const ClassID id : range().classes) {
        DbClassEntry* entry = classes.findClassEntry(id);
        if (!entry) continue;
        if (auto object = onRecord ? classes.getEntryObject(*entry, position_) : classes.findByID(*entry, key_.id))
            return object;
    }
    return nullptr;
}

bool CDbIndexCursor::isAccepted() {
    if (!range().selector) return true;
    const MRefPtr<CDbPersist> object = entryObject();
    // The selector is asked even within the key range, since the range may take in more than it
    // accepts.
    return object && range().selector->matches(*object) && !isFiledElsewhere(*object);
}

/// An object that lost its value while it was filed leaves an entry behind, and must not be met twice for it.
bool CDbIndexCursor::isFiledElsewhere(const CDbPersist& object) const {
    const std::optional<DbIndexKey> key = tree()->makeKey(object, range().index.keyTag);
    // An object filed under 5 whose value is now 7 is passed over at 5 if 7 has an entry too;
    // without one, the entry at 5 still stands for it.
    return key && *key != key_ && tree()->findMatch(*key);
}

void CDbIndexCursor::removeEntry() {
    // This removes the object from the store itself, not just from the index being walked.
    if (const MRefPtr<CDbPersist> object = entryObject()) store_.removeObject(*object);
}

} // namespace quillet
