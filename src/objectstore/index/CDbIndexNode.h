#pragma once

#include "objectstore/CDbPersist.h"
#include "objectstore/DbCache.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quillet {

class CDbInode;

/// One pass of the cache over the trees.
struct DbPurge {
    std::size_t floor; ///< The pass is over when no more bytes than this are in use.
    DbPurgeDepth depth;
    /// The indexes by key, which hold no objects, keep their loaded nodes: the next additions need them again.
    bool keepKeyIndexes = false;

    [[nodiscard]] bool isDone() const { return DbCache::bytesInUse() <= floor; }
};

/// A node of a CDbTree: a record with a count and room for a fixed number of entries.
/// A node knows its entries and their stored form; the tree decides where they go.
class CDbIndexNode : public CDbPersist {
public:
    /// Nodes count against the budget but never purge or fail for it: they are made while a tree is half changed.
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

    [[nodiscard]] bool isLeaf() const { return hasFlag(Flag::Leaf); }
    [[nodiscard]] int getCount() const { return count_; }
    [[nodiscard]] virtual int getMaxEntries() const = 0;

    [[nodiscard]] std::uint32_t getFileLength(const CDbFormat& format) const override;
    void readObject(CDbStream& stream) override;
    void writeObject(CDbStream& stream) const override;

protected:
    CDbIndexNode() { setFlag(Flag::Local, true); }

    /// The room of one entry in the record.
    [[nodiscard]] virtual std::uint32_t getEntrySize(const CDbFormat& format) const = 0;
    virtual void readEntry(int index, CDbStream& stream) = 0;
    virtual void writeEntry(int index, CDbStream& stream) const = 0;

private:
    friend class CDbInode;
    friend class CDbTree;

    /// `to` is of the same class, and may be this node. Counts are the caller's business.
    virtual void moveEntries(int index, int count, CDbIndexNode& to, int toIndex) = 0;
    virtual void clearEntry(int index) = 0;
    /// Drops what the entry has loaded, if it can go. True when nothing stays.
    virtual bool purgeEntry(int /*index*/, const DbPurge&) { return true; }

    /// True when the node itself can go too.
    bool purgeEntries(const DbPurge& purge);
    [[nodiscard]] CDbPersist* getParentInIndex() const override;

    CDbInode* parent_ = nullptr;
    int position_ = 0; ///< In the parent.
    int count_ = 0;
    int purgePosition_ = 0; ///< Each purge starts where the last one stopped, so all entries get their turn.
};

/// A node class with its array of entries.
template <ClassID kID, class Entry, int kCapacity = 32, class Base = CDbIndexNode>
class CDbNodeOf : public Base {
public:
    static constexpr ClassID kClassID = kID;

    [[nodiscard]] ClassID getClassID() const override { return kID; }
    [[nodiscard]] int getMaxEntries() const override { return kCapacity; }
    [[nodiscard]] Entry& entry(int index) { return entries_[static_cast<std::size_t>(index)]; }
    [[nodiscard]] const Entry& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

protected:
    void moveEntries(int index, int count, CDbIndexNode& to, int toIndex) override {
        const auto source = entries_.begin() + index;
        const auto target = static_cast<CDbNodeOf&>(to).entries_.begin() + toIndex;
        if (toIndex > index)
            std::move_backward(source, source + count, target + count);
        else
            std::move(source, source + count, target);
    }

private:
    void clearEntry(int index) override { entry(index) = Entry{}; }

    std::array<Entry, kCapacity> entries_{};
};

/// Leads to a node, which is read when it is first needed.
struct DbNodeLink {
    FileMark mark = 0; ///< Counts only while the node is not loaded.
    MRefPtr<CDbIndexNode> node;

    [[nodiscard]] FileMark getMark() const { return node ? node->getMark() : mark; }
};

/// Each node class's base is instantiated once, in the node's own source file, so that its table of virtual functions
/// has one definition.
extern template class CDbNodeOf<DbClass::Inode, DbNodeLink>;

/// An interior node. It stores no keys: a search looks at the first entry below each child.
class CDbInode final : public CDbNodeOf<DbClass::Inode, DbNodeLink> {
public:
    CDbInode() { setFlag(Flag::Leaf, false); }

    /// Unloads the link's node if all below it can go. True when it is not loaded any more.
    static bool purgeLink(DbNodeLink& link, const DbPurge& purge);
    /// Tells a loaded child where it is.
    void entryChanged(int index);

private:
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat& format) const override;
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
    void moveEntries(int index, int count, CDbIndexNode& to, int toIndex) override;
    bool purgeEntry(int index, const DbPurge& purge) override { return purgeLink(entry(index), purge); }
};

} // namespace quillet
