#include "objectstore/index/CDbTree.h"

#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbDirtyList.h"
#include "objectstore/CDbStore.h"
#include "objectstore/DbFailure.h"
#include "objectstore/DbRecord.h"
#include "objectstore/stream/CDbFileStream.h"

#include <limits>

namespace quillet {
namespace {

using Flag = CDbPersist::Flag;

constexpr int kLeft = -1, kRight = 1;
/// Far beyond any real tree. Nodes that lead in a circle, or to the same nodes over and over, meet these limits.
constexpr int kMaxDepth = 64;
constexpr std::uint32_t kShortestNode = 32;

void visitLoaded(const DbNodeLink& link, const CDbTree::NodeVisitor& visit) {
    if (!link.node) return;
    for (int i = 0; !link.node->isLeaf() && i < link.node->getCount(); ++i)
        visitLoaded(static_cast<CDbInode&>(*link.node).entry(i), visit);
    visit(*link.node);
}

} // namespace

void CDbTree::reportDamage(std::string_view what) const {
    if (store_) store_->getMainStream().reportDamage(what);
    dbThrow(DbError::BadData, what);
}

// Reading

MRefPtr<CDbIndexNode> CDbTree::makeNode(bool leaf) const {
    if (!leaf) return dbNew<CDbInode>();
    return dbFailNil(CDbClassInfo::create(leafClass_).as<CDbIndexNode>());
}

MRefPtr<CDbIndexNode> CDbTree::readNode(FileMark mark) {
    const std::uint16_t flags = ByteReader{store_->getMainStream().readBlock(mark, 2)}.u16();
    const bool leaf = (flags & static_cast<std::uint16_t>(Flag::Leaf)) != 0;
    MRefPtr<CDbIndexNode> node = makeNode(leaf);
    DbRecord::load(*node, *store_, mark);
    if (node->isLeaf() != leaf) reportDamage("the file changed while it was read");
    if (!leaf && node->count_ == 0) reportDamage("an index node has no children");
    return node;
}

CDbIndexNode* CDbTree::getRoot() {
    if (!root_.node && root_.mark != 0) root_.node = readNode(root_.mark);
    return root_.node.get();
}

CDbIndexNode& CDbTree::loadChild(CDbInode& parent, int index) {
    int depth = 0;
    for (const CDbIndexNode* node = &parent; node; node = node->parent_)
        if (++depth > kMaxDepth) reportDamage("index nodes lead in a circle");

    DbNodeLink& link = parent.entry(index);
    MRefPtr<CDbIndexNode> node = readNode(link.mark);
    if (node->count_ == 0) reportDamage("an index node is empty");
    link.node = std::move(node);
    parent.entryChanged(index);
    return *link.node;
}

/// Tidying up after a removal must not fail it: the tree is valid without. Damage is remembered all the same.
CDbIndexNode* CDbTree::childIfReadable(CDbInode& parent, int index) {
    try {
        return &child(parent, index);
    } catch (const Failure&) {
        return nullptr;
    }
}

// Walking

CDbIndexNode& CDbTree::lastLeaf(CDbIndexNode& node) {
    return node.isLeaf() ? node : lastLeaf(child(node, node.count_ - 1));
}

CDbIndexNode* CDbTree::neighbouringBranch(CDbIndexNode& node, int side) {
    if (!node.parent_) return nullptr;
    const int position = node.position_ + side;
    if (position >= 0 && position < node.parent_->count_) return &child(*node.parent_, position);
    return neighbouringBranch(*node.parent_, side);
}

DbPosition CDbTree::begin() {
    CDbIndexNode* root = getRoot();
    return root ? DbPosition{&firstLeaf(*root), 0} : DbPosition{};
}

DbPosition CDbTree::end() {
    CDbIndexNode* root = getRoot();
    if (!root) return {};
    CDbIndexNode& leaf = lastLeaf(*root);
    return {&leaf, leaf.count_};
}

DbPosition CDbTree::entryAt(DbPosition place) {
    if (place || !place.leaf) return place;
    CDbIndexNode* branch = neighbouringBranch(*place.leaf, kRight);
    return branch ? DbPosition{&firstLeaf(*branch), 0} : DbPosition{};
}

DbPosition CDbTree::entryBefore(DbPosition place) {
    if (place.index > 0) return {std::move(place.leaf), place.index - 1};
    CDbIndexNode* branch = place.leaf ? neighbouringBranch(*place.leaf, kLeft) : nullptr;
    if (!branch) return {};
    CDbIndexNode& leaf = lastLeaf(*branch);
    return {&leaf, leaf.count_ - 1};
}

void CDbTree::forEachNode(const NodeVisitor& visit) {
    std::size_t nodesLeft = store_ ? store_->getFileLength() / kShortestNode : std::numeric_limits<std::size_t>::max();
    if (CDbIndexNode* root = getRoot()) visitBranch(*root, visit, nodesLeft);
}

void CDbTree::visitBranch(CDbIndexNode& node, const NodeVisitor& visit, std::size_t& nodesLeft) {
    if (nodesLeft-- == 0) reportDamage("an index has more nodes than the file has room for");
    const MRefPtr<CDbIndexNode> held{&node};
    for (int i = 0; !node.isLeaf() && i < node.count_; ++i) visitBranch(child(node, i), visit, nodesLeft);
    visit(node);
}

void CDbTree::forEachLoadedNode(const NodeVisitor& visit) const {
    visitLoaded(root_, visit);
}

// Growing

MRefPtr<CDbIndexNode> CDbTree::newNode(bool leaf) {
    MRefPtr<CDbIndexNode> node = makeNode(leaf);
    if (store_) DbRecord::add(*node, *store_);
    return node;
}

void CDbTree::insertChild(CDbInode& parent, int index, MRefPtr<CDbIndexNode> node) {
    node->setFlag(Flag::Root, false);
    const DbPosition room = insertEntry({&parent, index});
    CDbInode& holder = room.leafAs<CDbInode>();
    holder.entry(room.index) = {0, std::move(node)};
    holder.entryChanged(room.index);
}

void CDbTree::growRoot() {
    MRefPtr<CDbIndexNode> root = newNode(false);
    insertChild(static_cast<CDbInode&>(*root), 0, root_.node);
    root_.node = std::move(root);
}

DbPosition CDbTree::insertEntry(const DbPosition& place) {
    if (!place.leaf) root_.node = newNode(true);
    DbPosition room = place.leaf ? place : DbPosition{root_.node, 0};

    if (CDbIndexNode& full = *room.leaf; full.count_ == full.getMaxEntries()) {
        // Appending leaves the node full, so that ascending keys make a dense tree.
        const int split = room.index == full.count_ ? full.count_ : (full.count_ + 1) / 2;
        if (!full.parent_) growRoot();
        const MRefPtr<CDbIndexNode> sibling = newNode(full.isLeaf());
        insertChild(*full.parent_, full.position_ + 1, sibling);
        sibling->count_ = full.count_ - split;
        full.moveEntries(split, sibling->count_, *sibling, 0);
        full.count_ = split;
        if (sibling->count_ > 0) full.setDirty();
        if (room.index >= split) room = {sibling, room.index - split};
    }

    CDbIndexNode& node = *room.leaf;
    node.moveEntries(room.index, node.count_ - room.index, node, room.index + 1);
    ++node.count_;
    node.setDirty();
    return room;
}

// Shrinking

void CDbTree::dropRecord(CDbIndexNode& node) {
    if (!node.isStored()) return;
    DbRecord::remove(node);
    CDbDirtyList::unlist(node);
}

void CDbTree::removeEntryAt(CDbIndexNode& node, int index) {
    const MRefPtr<CDbIndexNode> held{&node};
    node.clearEntry(index);
    node.moveEntries(index + 1, node.count_ - index - 1, node, index);
    --node.count_;
    node.setDirty();

    if (node.count_ == 0) {
        dropRecord(node);
        if (node.parent_)
            removeEntryAt(*node.parent_, node.position_);
        else
            root_ = {};
        return;
    }
    if (node.count_ < (node.getMaxEntries() + 1) / 2)
        for (const int side : {kLeft, kRight})
            while (mergeNeighbour(node, side)) {
            }
    if (!node.isLeaf() && node.count_ == 1) collapse(static_cast<CDbInode&>(node));
}

bool CDbTree::mergeNeighbour(CDbIndexNode& node, int side) {
    CDbInode* parent = node.parent_;
    const int position = node.position_ + side;
    if (!parent || position < 0 || position >= parent->count_) return false;
    CDbIndexNode* neighbour = childIfReadable(*parent, position);
    if (!neighbour || neighbour->isLeaf() != node.isLeaf()) return false;
    const int gained = neighbour->count_;
    if (node.count_ + gained > node.getMaxEntries()) return false;

    if (side == kLeft) node.moveEntries(0, node.count_, node, gained);
    neighbour->moveEntries(0, gained, node, side == kLeft ? 0 : node.count_);
    node.count_ += gained;
    neighbour->count_ = 0;
    dropRecord(*neighbour);
    removeEntryAt(*parent, position);
    return true;
}

void CDbTree::collapse(CDbInode& node) {
    if (CDbInode* parent = node.parent_) {
        parent->entry(node.position_) = std::move(node.entry(0));
        parent->entryChanged(node.position_);
        parent->setDirty();
    } else if (CDbIndexNode* heir = childIfReadable(node, 0)) {
        heir->parent_ = nullptr;
        heir->setFlag(Flag::Root, true);
        root_ = std::move(node.entry(0));
    } else {
        return;
    }
    node.count_ = 0;
    dropRecord(node);
}

void CDbTree::clear() {
    forEachNode([](CDbIndexNode&) {}); // Whatever can fail does so before anything has changed.
    forEachLoadedNode(dropRecord);
    root_ = {};
}

// The whole tree

void CDbTree::addToStore(CDbStore& store) {
    store_ = &store;
    forEachLoadedNode([&](CDbIndexNode& node) { DbRecord::add(node, store); });
}

void CDbTree::removeFromStore() {
    forEachNode([](CDbIndexNode&) {});
    forEachLoadedNode(dropRecord);
    store_ = nullptr;
}

bool CDbTree::detach() {
    bool complete = root_.node || root_.mark == 0;
    forEachLoadedNode([&](CDbIndexNode& node) {
        DbRecord::detach(node);
        for (int i = 0; !node.isLeaf() && i < node.count_; ++i)
            complete &= static_cast<bool>(static_cast<CDbInode&>(node).entry(i).node);
    });
    if (!complete) root_ = {};
    store_ = nullptr;
    return complete;
}

// Every node gets queued in these two, so a parent learns by itself that a child has moved.

void CDbTree::changeFormat() {
    forEachNode([](CDbIndexNode& node) {
        node.setDirty();
        DbRecord::fit(node);
    });
}

void CDbTree::commit(bool relocate) {
    forEachNode([relocate](CDbIndexNode& node) { DbRecord::commit(node, relocate); });
}

} // namespace quillet
