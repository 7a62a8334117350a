#pragma once

#include "objectstore/index/CDbIndexNode.h"

#include <functional>

namespace quillet {

/// An entry of a leaf, or the place behind a leaf's last one. It keeps its leaf, and so the way up to the root, from
/// being purged; it is void after any insertion or removal.
struct DbPosition {
    MRefPtr<CDbIndexNode> leaf;
    int index = 0;

    /// True on an entry.
    explicit operator bool() const { return leaf && index < leaf->getCount(); }
    template <class Leaf>
    [[nodiscard]] Leaf& leafAs() const {
        return static_cast<Leaf&>(*leaf);
    }
};

/// A sequence of entries kept as a tree of nodes, each a record of its own that is read on demand.
/// Full nodes split, thin ones merge, and a node with one child gives way to it, so leaves may lie at different depths.
/// The tree knows nothing of keys: whoever uses it says where an entry goes. Without a store it lives in memory.
class CDbTree {
public:
    using NodeVisitor = std::function<void(CDbIndexNode&)>;

    CDbTree(ClassID leafClass, CDbStore* store, FileMark rootMark = 0)
        : leafClass_(leafClass), store_(store), root_{rootMark, nullptr} {}
    CDbTree(CDbTree&&) = default;
    CDbTree& operator=(CDbTree&&) = default;

    [[nodiscard]] ClassID getLeafClass() const { return leafClass_; }
    [[nodiscard]] bool isStored() const { return store_ != nullptr; }
    /// What the tree's holder stores; 0 for an empty tree. Any change of the tree may change it.
    [[nodiscard]] FileMark getRootMark() const { return root_.getMark(); }

    [[nodiscard]] DbPosition begin();
    /// The place behind the last entry.
    [[nodiscard]] DbPosition end();
    /// The entry at a place, which for the end of a leaf is the next leaf's first; and the entry before it.
    /// Both answer no entry when there is none.
    [[nodiscard]] DbPosition entryAt(DbPosition place);
    [[nodiscard]] DbPosition entryBefore(DbPosition place);
    [[nodiscard]] DbPosition entryAfter(const DbPosition& entry) { return entryAt({entry.leaf, entry.index + 1}); }

    /// The place behind the last entry for which `isBefore(leaf, index)` holds, in a tree sorted accordingly.
    template <class Leaf, class IsBefore>
    [[nodiscard]] DbPosition search(IsBefore isBefore) {
        CDbIndexNode* node = getRoot();
        if (!node) return {};
        const auto before = [&](const CDbIndexNode& leaf, int i) {
            return isBefore(static_cast<const Leaf&>(leaf), i);
        };
        while (!node->isLeaf()) {
            CDbIndexNode& parent = *node;
            const auto startsBefore = [&](int i) { return before(firstLeaf(child(parent, i)), 0); };
            node = &child(parent, firstFailing(1, parent.count_, startsBefore) - 1);
        }
        return {node, firstFailing(0, node->count_, [&](int i) { return before(*node, i); })};
    }
    /// The same place, found at once when it is behind the last entry, as it is for entries added in ascending
    /// order: the search looks at the last leaf first.
    template <class Leaf, class IsBefore>
    [[nodiscard]] DbPosition searchFromEnd(IsBefore isBefore) {
        CDbIndexNode* root = getRoot();
        if (!root) return {};
        // A search tries the first entry below each child that it halves by, reading their first leaves: the
        // walk down the last branch alone saves an addition most of those, more of them the deeper the tree.
        CDbIndexNode& last = lastLeaf(*root);
        if (last.count_ > 0 && isBefore(static_cast<const Leaf&>(last), last.count_ - 1)) return {&last, last.count_};
        return search<Leaf>(isBefore);
    }

    /// Makes room at a place, and answers the entry that the caller must now fill. Reads nothing.
    [[nodiscard]] DbPosition insertEntry(const DbPosition& place);
    void removeEntry(const DbPosition& entry) { removeEntryAt(*entry.leaf, entry.index); }
    /// Removes every entry and gives the nodes' space back.
    void clear();

    /// Children before their parent, and leaves in order. The visitor must not change the tree.
    void forEachNode(const NodeVisitor& visit);
    void forEachLoadedNode(const NodeVisitor& visit) const;
    /// Calls `visit(leaf, index)` in order.
    template <class Leaf, class Visit>
    void forEachEntry(Visit visit) {
        forEachNode([&](CDbIndexNode& node) {
            for (int i = 0; node.isLeaf() && i < node.count_; ++i) visit(static_cast<Leaf&>(node), i);
        });
    }

    void addToStore(CDbStore& store);
    /// Keeps the entries in memory.
    void removeFromStore();
    /// Leaves the store without giving space back. False, and empty, unless every node was loaded.
    bool detach();
    /// Queues every node for writing in the store's write format.
    void changeFormat();
    void commit(bool relocate);
    /// True when nothing stays loaded.
    bool purge(const DbPurge& purge) { return CDbInode::purgeLink(root_, purge); }

    [[noreturn]] void reportDamage(std::string_view what) const;

private:
    template <class Test>
    static int firstFailing(int low, int high, Test holds) {
        while (low < high) {
            const int middle = (low + high) / 2;
            if (holds(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    [[nodiscard]] CDbIndexNode* getRoot();
    [[nodiscard]] CDbIndexNode& child(CDbIndexNode& parent, int index) {
        CDbIndexNode* loaded = static_cast<CDbInode&>(parent).entry(index).node.get();
        return loaded ? *loaded : loadChild(static_cast<CDbInode&>(parent), index);
    }
    [[nodiscard]] CDbIndexNode& firstLeaf(CDbIndexNode& node) {
        return node.isLeaf() ? node : firstLeaf(child(node, 0));
    }
    [[nodiscard]] CDbIndexNode& lastLeaf(CDbIndexNode& node);
    [[nodiscard]] CDbIndexNode* neighbouringBranch(CDbIndexNode& node, int side);
    CDbIndexNode& loadChild(CDbInode& parent, int index);
    [[nodiscard]] CDbIndexNode* childIfReadable(CDbInode& parent, int index);
    [[nodiscard]] MRefPtr<CDbIndexNode> readNode(FileMark mark);
    void visitBranch(CDbIndexNode& node, const NodeVisitor& visit, std::size_t& nodesLeft);

    [[nodiscard]] MRefPtr<CDbIndexNode> makeNode(bool leaf) const;
    [[nodiscard]] MRefPtr<CDbIndexNode> newNode(bool leaf);
    void insertChild(CDbInode& parent, int index, MRefPtr<CDbIndexNode> node);
    void growRoot();
    void removeEntryAt(CDbIndexNode& node, int index);
    bool mergeNeighbour(CDbIndexNode& node, int side);
    void collapse(CDbInode& node);
    static void dropRecord(CDbIndexNode& node);

    ClassID leafClass_;
    CDbStore* store_;
    DbNodeLink root_;
};

} // namespace quillet
