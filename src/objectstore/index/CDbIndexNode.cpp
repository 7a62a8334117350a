#include "objectstore/index/CDbIndexNode.h"

#include "objectstore/stream/CDbStream.h"

namespace quillet {

void* CDbIndexNode::operator new(std::size_t size) {
    const DbCache::Waiver waiver;
    return CDbPersist::operator new(size);
}

void CDbIndexNode::operator delete(void* memory, std::size_t size) {
    CDbPersist::operator delete(memory, size);
}

std::uint32_t CDbIndexNode::getFileLength(const CDbFormat& format) const {
    return CDbPersist::getFileLength(format) + 2 + static_cast<std::uint32_t>(getMaxEntries()) * getEntrySize(format);
}

void CDbIndexNode::readObject(CDbStream& stream) {
    stream.requireInside(stream.getMark(), getFileLength(stream.getStoredFormat()));
    CDbPersist::readObject(stream);
    const int count = stream.readUShort();
    if (count > getMaxEntries()) stream.reportDamage("an index node has more entries than room");
    for (count_ = 0; count_ < count; ++count_) readEntry(count_, stream);
}

void CDbIndexNode::writeObject(CDbStream& stream) const {
    CDbPersist::writeObject(stream);
    stream.writeUShort(static_cast<std::uint16_t>(count_));
    for (int index = 0; index < count_; ++index) writeEntry(index, stream);
}

bool CDbIndexNode::purgeEntries(const DbPurge& purge) {
    bool allGone = true;
    for (int turn = 0; turn < count_; ++turn) {
        const int index = (purgePosition_ + turn) % count_;
        if (purge.isDone()) {
            purgePosition_ = index;
            return false;
        }
        allGone &= purgeEntry(index, purge);
    }
    return allGone && isPurgeable();
}

CDbPersist* CDbIndexNode::getParentInIndex() const {
    return parent_;
}

bool CDbInode::purgeLink(DbNodeLink& link, const DbPurge& purge) {
    if (link.node && link.node->isStored() && link.node->purgeEntries(purge)) link = {link.node->getMark(), nullptr};
    return !link.node;
}

void CDbInode::entryChanged(int index) {
    if (CDbIndexNode* child = entry(index).node.get()) {
        child->parent_ = this;
        child->position_ = index;
    }
}

std::uint32_t CDbInode::getEntrySize(const CDbFormat& format) const {
    return format.formatVersion <= DbLayout::Padded ? 8 : 4;
}

void CDbInode::readEntry(int index, CDbStream& stream) {
    entry(index).mark = stream.readULong();
    if (stream.getStoredFormat().formatVersion <= DbLayout::Padded) stream.readULong();
}

void CDbInode::writeEntry(int index, CDbStream& stream) const {
    stream.writeULong(entry(index).getMark());
    if (stream.getWriteFormat().formatVersion <= DbLayout::Padded) stream.writeULong(0);
}

void CDbInode::moveEntries(int index, int count, CDbIndexNode& to, int toIndex) {
    CDbNodeOf::moveEntries(index, count, to, toIndex);
    for (int i = 0; i < count; ++i) static_cast<CDbInode&>(to).entryChanged(toIndex + i);
}

} // namespace quillet
