// The part of the class index that brings an older file up to date.

#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/index/CDbClassIndex.h"

namespace quillet {
namespace {

bool nodesDiffer(const CDbFormat& from, const CDbFormat& to) {
    return from.formatVersion != to.formatVersion || from.keepsVersions != to.keepsVersions;
}

bool objectsDiffer(ClassID id, const CDbFormat& from, const CDbFormat& to) {
    // A record whose length depends on the format cannot be left as it is, whatever the class's own test says.
    const MRefPtr<CDbPersist> blank = CDbClassInfo::create(id);
    return CDbClassInfo::lookup(id)->needsConversion(from, to) || nodesDiffer(from, to) ||
           blank->getFileLength(from) != blank->getFileLength(to);
}

} // namespace

void CDbClassIndex::changeFormat(const CDbFormat& from, const CDbFormat& to) {
    for (const auto& [id, entry] : classes_) {
        // The count is tested first, so no blank object is created for a class without objects.
        // One answer serves the whole class, and its objects are loaded only if their records
        // differ.
        if (entry->objectCount > 0 && objectsDiffer(id, from, to)) {
            forEachObject(*entry, [&](CDbPersist& object) {
                if (object.getDirty() != DirtyLevel::New) object.changeFormat(from, to);
            });
        }
        if (!nodesDiffer(from, to)) continue;
        entry->subclassList.changeFormat();
        for (DbIndexSlot& slot : entry->slots) slot.tree.changeFormat();
    }
    nodes_.changeFormat();
}

// All classes are matched before any index is built, because buildIndex goes by the slots of every
// class. If a class newly shares an index of its parent, the index is noted once, and the owner's
// tree is then refilled with the objects of both.
void CDbClassIndex::rebuildIndexes() {
    std::vector<DbIndexInfo> stale;
    for (const auto& [id, entry] : classes_)
        if (const CDbClassInfo* info = CDbClassInfo::lookup(id)) matchSlots(*entry, info->getIndexes(), stale);
    for (const DbIndexInfo& index : stale) buildIndex(index);
}

/// Keeps the trees that are still wanted, and notes each index that this class joins or leaves.
void CDbClassIndex::matchSlots(DbClassEntry& entry, std::span<const DbIndexInfo> wanted,
                               std::vector<DbIndexInfo>& stale) {
    if (std::ranges::equal(entry.slots, wanted, {}, &DbIndexSlot::info)) return;
    const auto noteStale = [&](const DbIndexInfo& index) {
        if (std::ranges::find(stale, index) == stale.end()) stale.push_back(index);
    };
    const auto isInherited = [&](const DbIndexInfo& index) { return index.owner != entry.id; };
    // This is checked before any slot of this class changes.
    if (store_.getWriteFormat().formatVersion < DbLayout::Owners && std::ranges::any_of(wanted, isInherited))
        dbThrow(DbError::BadFormat, "The file's format cannot hold an index that several classes share.");

    for (DbIndexSlot& slot : entry.slots) {
        if (std::ranges::find(wanted, slot.info) != wanted.end()) continue;
        slot.tree.clear();
        // An index that this class leaves may still serve others. Building it again drops this
        // class's objects from the owner's tree.
        noteStale(slot.info);
    }
    std::vector<DbIndexSlot> slots;
    for (const DbIndexInfo& index : wanted) {
        DbIndexSlot* kept = entry.findIndexSlot(index);
        if (!kept) noteStale(index);
        // A kept tree is moved with its entries, so an index that no class joins or leaves needs
        // no rebuilding.
        slots.push_back({index, kept ? std::move(kept->tree) : CDbKeyedTree{index.indexClass, &store_}});
    }
    entry.slots = std::move(slots);
    touch(entry);
}

void CDbClassIndex::buildIndex(const DbIndexInfo& index) {
    DbClassEntry* owner = findClassEntry(index.owner);
    CDbKeyedTree* tree = owner ? getIndexTree(*owner, index) : nullptr;
    // There is nothing to build when the owner has given up the index or when getIndexTree says
    // that it is not kept.
    if (!tree) return;
    tree->clear();
    touch(*owner);
    for (const auto& [id, entry] : classes_) {
        if (!entry->findIndexSlot(index) || !getIndexTree(*entry, index)) continue;
        forEachObject(*entry, [&](const CDbPersist& object) {
            // An object without a value for this index gets no key and is left out. The others go
            // in behind any equal keys.
            if (const std::optional<DbIndexKey> key = tree->makeKey(object, index.keyTag))
                tree->insert(tree->upperBound(*key), *key);
            if (const auto& progress = dbStoreSettings().progress) progress();
        });
    }
}

} // namespace quillet
