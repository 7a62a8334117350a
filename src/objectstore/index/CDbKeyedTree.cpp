#include "objectstore/index/CDbKeyedTree.h"

#include "objectstore/DbRecord.h"
#include "objectstore/stream/CDbStream.h"

namespace quillet {

template class CDbNodeOf<DbClass::IDIndex, DbObjectEntry, 32, CDbKeyedLeaf>;
template class CDbNodeOf<DbClass::IDList, ObjectID, 32, CDbKeyedLeaf>;
template class CDbNodeOf<DbClass::LongIndex, DbValueEntry<std::int32_t>, 32, CDbKeyedLeaf>;
template class CDbNodeOf<DbClass::StringIndex, DbValueEntry<DbIndexKey::Text>, 32, CDbKeyedLeaf>;

std::uint32_t CDbIDIndex::getEntrySize(const CDbFormat& format) const {
    return format.formatVersion <= DbLayout::Padded ? 12 : 8;
}

void CDbIDIndex::readEntry(int index, CDbStream& stream) {
    DbObjectEntry& read = entry(index);
    read.mark = stream.readULong();
    read.id = stream.readULong();
    if (stream.getStoredFormat().formatVersion <= DbLayout::Padded) stream.readULong();
    stream.requireInside(read.mark, CDbPersist::getFileLength(stream.getStoredFormat()));
}

void CDbIDIndex::writeEntry(int index, CDbStream& stream) const {
    const auto& [id, mark, object] = entry(index);
    stream.writeULong(object ? object->getMark() : mark);
    stream.writeULong(id);
    if (stream.getWriteFormat().formatVersion <= DbLayout::Padded) stream.writeULong(0);
}

bool CDbIDIndex::purgeEntry(int index, const DbPurge& purge) {
    auto& [id, mark, object] = entry(index);
    if (!object) return true;
    const bool held = object->getRefCount() > 1;
    if (!held && object->isPurgeable()) {
        mark = object->getMark();
        object.reset();
    } else if (held && purge.depth == DbPurgeDepth::Unused) {
        DbRecord::releaseLinks(*object);
    } else {
        object->purge();
    }
    return !object;
}

void CDbIDList::readEntry(int index, CDbStream& stream) {
    entry(index) = stream.readULong();
}

void CDbIDList::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index));
}

void CDbLongIndex::readEntry(int index, CDbStream& stream) {
    entry(index).id = stream.readULong();
    entry(index).value = stream.readLong();
}

void CDbLongIndex::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index).id);
    stream.writeLong(entry(index).value);
}

void CDbStringIndex::readEntry(int index, CDbStream& stream) {
    entry(index).id = stream.readULong();
    DbIndexKey::Text stored; // May hold anything behind its zero.
    stream.readBytes(stored);
    entry(index).value = DbIndexKey::textOf(asText(stored));
}

void CDbStringIndex::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index).id);
    stream.writeBytes(entry(index).value);
}

std::optional<DbIndexKey> CDbKeyedTree::makeKey(const CDbPersist& object, DbTag keyTag) const {
    DbIndexKey key{.id = object.getID()};
    if (getLeafClass() == DbClass::IDIndex || getLeafClass() == DbClass::IDList) return key;
    const std::optional<DbValue> value = object.getValue(keyTag);
    if (!value) return std::nullopt;
    if (getLeafClass() == DbClass::LongIndex)
        key.number = dbValueAs<std::int32_t>(*value);
    else
        key.text = DbIndexKey::textOf(dbValueAs<std::string>(*value));
    return key;
}

DbPosition CDbKeyedTree::lowerBound(const DbIndexKey& key) {
    return search<CDbKeyedLeaf>([&](const CDbKeyedLeaf& leaf, int index) { return leaf.keyAt(index) < key; });
}

template <bool kLastLeafFirst>
DbPosition CDbKeyedTree::placeBehind(const DbIndexKey& key) {
    if (getLeafClass() == DbClass::IDIndex) { // The hottest path of the store, so it builds no keys.
        const auto before = [&](const CDbIDIndex& leaf, int index) { return leaf.entry(index).id <= key.id; };
        if constexpr (kLastLeafFirst)
            return searchFromEnd<CDbIDIndex>(before);
        else
            return search<CDbIDIndex>(before);
    }
    const auto before = [&](const CDbKeyedLeaf& leaf, int index) { return leaf.keyAt(index) <= key; };
    if constexpr (kLastLeafFirst)
        return searchFromEnd<CDbKeyedLeaf>(before);
    else
        return search<CDbKeyedLeaf>(before);
}

DbPosition CDbKeyedTree::upperBound(const DbIndexKey& key) {
    return placeBehind<false>(key);
}

DbPosition CDbKeyedTree::placeToAdd(const DbIndexKey& key) {
    return placeBehind<true>(key);
}

DbPosition CDbKeyedTree::findMatch(const DbIndexKey& key) {
    DbPosition entry = entryBefore(upperBound(key));
    return entry && keyAt(entry) == key ? entry : DbPosition{};
}

DbPosition CDbKeyedTree::scanFor(ObjectID id) {
    DbPosition found;
    forEachEntry<CDbKeyedLeaf>([&](CDbKeyedLeaf& leaf, int index) {
        if (!found && leaf.keyAt(index).id == id) found = {&leaf, index};
    });
    return found;
}

std::vector<ObjectID> CDbKeyedTree::getIDs() {
    std::vector<ObjectID> ids;
    forEachEntry<CDbKeyedLeaf>([&](const CDbKeyedLeaf& leaf, int index) { ids.push_back(leaf.keyAt(index).id); });
    return ids;
}

DbPosition CDbKeyedTree::nthEntry(std::uint32_t number) {
    MRefPtr<CDbIndexNode> leaf = lastAsked_ ? lastAsked_ : begin().leaf;
    std::uint32_t before = lastAsked_ ? entriesBeforeLastAsked_ : 0;
    const auto countOf = [](const MRefPtr<CDbIndexNode>& node) { return static_cast<std::uint32_t>(node->getCount()); };
    while (number < before) {
        leaf = entryBefore({leaf, 0}).leaf;
        before -= countOf(leaf);
    }
    while (leaf && number - before >= countOf(leaf)) {
        before += countOf(leaf);
        leaf = entryAt({leaf, leaf->getCount()}).leaf;
    }
    if (!leaf) reportDamage("a list has fewer members than it counts");
    lastAsked_ = leaf;
    entriesBeforeLastAsked_ = before;
    return {leaf, static_cast<int>(number - before)};
}

std::uint32_t CDbKeyedTree::numberOf(const DbPosition& place) {
    int number = place.index;
    bool reached = false;
    forEachNode([&](const CDbIndexNode& node) {
        reached |= place.leaf == &node;
        if (!reached && node.isLeaf()) number += node.getCount();
    });
    return static_cast<std::uint32_t>(number);
}

DbPosition CDbKeyedTree::insert(const DbPosition& place, const DbIndexKey& key) {
    forgetLastAsked();
    DbPosition entry = insertEntry(place);
    entry.leafAs<CDbKeyedLeaf>().setKey(entry.index, key);
    return entry;
}

void CDbKeyedTree::remove(const DbPosition& entry) {
    forgetLastAsked();
    removeEntry(entry);
}

} // namespace quillet
