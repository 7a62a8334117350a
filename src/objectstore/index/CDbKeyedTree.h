#pragma once

#include "objectstore/index/CDbTree.h"
#include "objectstore/index/DbIndexKey.h"

#include <optional>
#include <vector>

namespace quillet {

/// A leaf whose entries stand for objects.
class CDbKeyedLeaf : public CDbIndexNode {
public:
    [[nodiscard]] virtual DbIndexKey keyAt(int index) const = 0;
    virtual void setKey(int index, const DbIndexKey& key) = 0;
};

struct DbObjectEntry {
    ObjectID id = 0;
    FileMark mark = 0;          ///< Counts only while the object is not loaded.
    MRefPtr<CDbPersist> object; ///< The cache: a loaded object is held here and nowhere else in the store.
};

/// Each node class's base is instantiated once, in the node's own source file, so that its table of virtual functions
/// has one definition.
extern template class CDbNodeOf<DbClass::IDIndex, DbObjectEntry, 32, CDbKeyedLeaf>;
extern template class CDbNodeOf<DbClass::IDList, ObjectID, 32, CDbKeyedLeaf>;

/// A leaf of a class's primary index, which leads from IDs to records.
class CDbIDIndex final : public CDbNodeOf<DbClass::IDIndex, DbObjectEntry, 32, CDbKeyedLeaf> {
public:
    [[nodiscard]] DbIndexKey keyAt(int index) const override { return {.id = entry(index).id}; }
    void setKey(int index, const DbIndexKey& key) override { entry(index) = {key.id, 0, nullptr}; }

private:
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat& format) const override;
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
    bool purgeEntry(int index, const DbPurge& purge) override;
};

/// A leaf of a part list.
class CDbIDList final : public CDbNodeOf<DbClass::IDList, ObjectID, 32, CDbKeyedLeaf> {
public:
    [[nodiscard]] DbIndexKey keyAt(int index) const override { return {.id = entry(index)}; }
    void setKey(int index, const DbIndexKey& key) override { entry(index) = key.id; }

private:
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat&) const override { return 4; }
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

template <class Value>
struct DbValueEntry {
    ObjectID id = 0;
    Value value{};
};

extern template class CDbNodeOf<DbClass::LongIndex, DbValueEntry<std::int32_t>, 32, CDbKeyedLeaf>;
extern template class CDbNodeOf<DbClass::StringIndex, DbValueEntry<DbIndexKey::Text>, 32, CDbKeyedLeaf>;

class CDbLongIndex final : public CDbNodeOf<DbClass::LongIndex, DbValueEntry<std::int32_t>, 32, CDbKeyedLeaf> {
public:
    [[nodiscard]] DbIndexKey keyAt(int index) const override {
        return {.number = entry(index).value, .id = entry(index).id};
    }
    void setKey(int index, const DbIndexKey& key) override { entry(index) = {key.id, key.number}; }

private:
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat&) const override { return 8; }
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

class CDbStringIndex final : public CDbNodeOf<DbClass::StringIndex, DbValueEntry<DbIndexKey::Text>, 32, CDbKeyedLeaf> {
public:
    [[nodiscard]] DbIndexKey keyAt(int index) const override {
        return {.text = entry(index).value, .id = entry(index).id};
    }
    void setKey(int index, const DbIndexKey& key) override { entry(index) = {key.id, key.text}; }

private:
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat&) const override { return 36; }
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

/// A tree of one of those four leaves. It is sorted by key unless its user inserts by place.
class CDbKeyedTree : public CDbTree {
public:
    using CDbTree::CDbTree;

    /// Nothing for an object without a value for the tag.
    [[nodiscard]] std::optional<DbIndexKey> makeKey(const CDbPersist& object, DbTag keyTag) const;
    [[nodiscard]] static DbIndexKey keyAt(const DbPosition& entry) {
        return entry.leafAs<CDbKeyedLeaf>().keyAt(entry.index);
    }

    /// The places before and behind the entries with this key.
    [[nodiscard]] DbPosition lowerBound(const DbIndexKey& key);
    [[nodiscard]] DbPosition upperBound(const DbIndexKey& key);
    /// upperBound for a new entry: quicker when the key is the largest yet, as the keys of additions mostly are.
    [[nodiscard]] DbPosition placeToAdd(const DbIndexKey& key);
    [[nodiscard]] DbPosition findMatch(const DbIndexKey& key);
    /// The first entry of this object, whatever its key: a walk of the whole tree.
    [[nodiscard]] DbPosition scanFor(ObjectID id);
    [[nodiscard]] std::vector<ObjectID> getIDs();
    /// The entry with this number, counted from 0. Quick near the one asked for last.
    [[nodiscard]] DbPosition nthEntry(std::uint32_t number);
    /// The number of entries before a place.
    [[nodiscard]] std::uint32_t numberOf(const DbPosition& place);

    DbPosition insert(const DbPosition& place, const DbIndexKey& key);
    void remove(const DbPosition& entry);
    /// To be called before the tree is changed or purged in any other way.
    void forgetLastAsked() { lastAsked_ = nullptr; }

private:
    template <bool kLastLeafFirst>
    [[nodiscard]] DbPosition placeBehind(const DbIndexKey& key);

    MRefPtr<CDbIndexNode> lastAsked_;
    std::uint32_t entriesBeforeLastAsked_ = 0;
};

} // namespace quillet
