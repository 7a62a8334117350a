#pragma once

#include "objectstore/CDbClassInfo.h"
#include "objectstore/index/CDbKeyedTree.h"

#include <memory>
#include <vector>

namespace quillet {

/// One index of a class in a file. The tree of an inherited index is empty: the owner's holds the entries.
struct DbIndexSlot {
    DbIndexInfo info;
    CDbKeyedTree tree;
};

/// What a file records of one class.
struct DbClassEntry {
    DbClassEntry(ClassID classID, CDbStore* store, FileMark subclassListMark = 0)
        : id(classID), subclassList(DbClass::Subclass, store, subclassListMark) {}

    [[nodiscard]] CDbKeyedTree& idIndex() { return slots.front().tree; }
    [[nodiscard]] DbIndexSlot* findIndexSlot(const DbIndexInfo& index);

    ClassID id;
    std::uint32_t objectCount = 0; ///< Without subclasses.
    bool temporary = false;
    std::uint32_t extraWord = 0; ///< Kept as it was read.
    CDbTree subclassList;
    std::vector<DbIndexSlot> slots; ///< The ID index first.

    std::vector<ClassID> subclasses;   ///< What subclassList holds.
    std::vector<DbClassEntry*> family; ///< This class and all below it, each before its subclasses.
    bool changed = false;              ///< Its node must be written at the next commit.
};

/// Each node class's base is instantiated once, in the node's own source file, so that its table of virtual functions
/// has one definition.
extern template class CDbNodeOf<DbClass::ClassIndex, std::unique_ptr<DbClassEntry>, 16>;
extern template class CDbNodeOf<DbClass::Subclass, ClassID, 8>;

/// A leaf of the class index. Entries keep their addresses when nodes split.
class CDbClass final : public CDbNodeOf<DbClass::ClassIndex, std::unique_ptr<DbClassEntry>, 16> {
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat& format) const override;
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

/// A leaf of a subclass list.
class CDbSubclass final : public CDbNodeOf<DbClass::Subclass, ClassID, 8> {
    [[nodiscard]] std::uint32_t getEntrySize(const CDbFormat&) const override { return 4; }
    void readEntry(int index, CDbStream& stream) override;
    void writeEntry(int index, CDbStream& stream) const override;
};

} // namespace quillet
