/*
 * Keeps the registered classes in a table with one slot per class ID and answers questions about
 * ancestry, object creation and indexes from it. Classes name their parent by ID, so isDerivedFrom
 * climbs the family by a fresh lookup at each step. addIndex passes an index down only to classes
 * already in the table, which is why derived classes must be registered before an ancestor's
 * indexes are added.
 */
#include "objectstore/CDbClassInfo.h"

#include "objectstore/CDbBlob.h"
#include "objectstore/CDbPartMgr.h"
#include "objectstore/DbFailure.h"
#include "objectstore/index/CDbClass.h"
#include "objectstore/index/CDbFreeList.h"
#include "objectstore/index/CDbKeyedTree.h"

#include <array>
#include <memory>

namespace quillet {
namespace {

using Registry = std::array<std::unique_ptr<CDbClassInfo>, CDbClassInfo::kHighestID - CDbClassInfo::kLowestID + 1>;

Registry& registry() {
    // The table is allocated and never destroyed, so it can still be used while static objects are
    // being destroyed.
    static Registry& classes = *new Registry;
    return classes;
}

std::unique_ptr<CDbClassInfo>* placeOf(ClassID id) {
    // IDs are shifted to start at 0: -35 gets slot 0 and 100 gets slot 135, the last of 136.
    // DbClass::None is refused although it is an ID, because it means "no parent".
    if (id == DbClass::None || id < CDbClassInfo::kLowestID || id > CDbClassInfo::kHighestID) return nullptr;
    return &registry()[static_cast<std::size_t>(id - CDbClassInfo::kLowestID)];
}

} // namespace

CDbClassInfo::CDbClassInfo(ClassID id, ClassID parent, std::string name, Factory factory,
                           ConversionTest needsConversion)
    : id_(id), parent_(parent), name_(std::move(name)), factory_(factory), needsConversion_(needsConversion) {
    // CDbPersist and classes with a parent start with an ID index of their own. Parentless classes
    // such as CDbInode get none, and addIndex refuses a class whose list is empty.
    if (parent != DbClass::None || id == DbClass::Persist) indexes_.push_back({DbClass::IDIndex, id, kNullTag});
}

CDbClassInfo& CDbClassInfo::registerClass(ClassID id, ClassID parent, std::string name, Factory factory,
                                          ConversionTest needsConversion) {
    std::unique_ptr<CDbClassInfo>* place = placeOf(id);
    // A class that was its own parent would make isDerivedFrom recurse without end.
    if (!place || parent == id) dbThrow(DbError::BadParameter, "The class " + name + " has an impossible ID.");
    // Replacing an entry destroys the earlier one along with its indexes; pointers and references
    // to it must not be used afterwards.
    place->reset(new CDbClassInfo(id, parent, std::move(name), factory, needsConversion));
    return **place;
}

CDbClassInfo* CDbClassInfo::lookup(ClassID id) {
    const std::unique_ptr<CDbClassInfo>* place = placeOf(id);
    return place ? place->get() : nullptr;
}

MRefPtr<CDbPersist> CDbClassInfo::create(ClassID id) {
    const CDbClassInfo* info = lookup(id);
    if (!info || !info->factory_)
        dbThrow(DbError::OutOfMemory, "Objects of class " + std::to_string(id) + " cannot be made.");
    return dbFailNil(info->factory_());
}

void CDbClassInfo::clearRegistry() {
    registry() = {};
}

bool CDbClassInfo::isDerivedFrom(ClassID ancestor) const {
    // The climb ends at a parent that is DbClass::None or not registered, since lookup answers
    // null for both.
    const CDbClassInfo* parent = lookup(parent_);
    return id_ == ancestor || (parent && parent->isDerivedFrom(ancestor));
}

bool CDbClassInfo::needsConversion(const CDbFormat& stored, const CDbFormat& current) const {
    return needsConversion_ && needsConversion_(stored, current);
}

void CDbClassInfo::addIndex(ClassID indexClass, DbTag keyTag, ClassID owner, Subclasses subclasses) {
    const DbIndexInfo index{indexClass, owner == DbClass::None ? id_ : owner, keyTag};
    const bool keyed = indexClass == DbClass::LongIndex || indexClass == DbClass::StringIndex;
    const std::optional<std::size_t> slot = findIndex(indexClass, keyTag);
    // Replacing an index with the same class and key tag is allowed even when all 16 slots are
    // taken, because the count does not grow.
    if (!keyed || indexes_.empty() || (!slot && indexes_.size() == kMaxIndexes))
        dbThrow(DbError::BadParameter, "The class " + name_ + " cannot have this index.");
    if (slot)
        indexes_[*slot] = index;
    else
        indexes_.push_back(index);

    if (subclasses == Subclasses::Excluded) return;
    // The loop meets descendants of every depth, so the inner calls exclude subclasses. Passing
    // index.owner makes them share one tree: if class 10 adds an index of its own, its descendant
    // 12 files under owner 10, not 12.
    for (const std::unique_ptr<CDbClassInfo>& other : registry())
        if (other && other.get() != this && other->isDerivedFrom(id_))
            other->addIndex(indexClass, keyTag, index.owner, Subclasses::Excluded);
}

std::optional<std::size_t> CDbClassInfo::findIndex(ClassID indexClass, DbTag keyTag) const {
    for (std::size_t slot = 0; slot < indexes_.size(); ++slot)
        if (indexes_[slot].indexClass == indexClass && indexes_[slot].keyTag == keyTag) return slot;
    return std::nullopt;
}

void dbRegisterStoreClasses() {
    // CDbPersist stands for the whole set. After clearRegistry it is missing, and the next call
    // registers everything again.
    if (CDbClassInfo::lookup(DbClass::Persist)) return;
    CDbClassInfo::registerClass<CDbPersist>(DbClass::None, "CDbPersist");
    CDbClassInfo::registerClass<CDbBlob>(DbClass::Persist, "CDbBlob");
    CDbClassInfo::registerClass<CDbPartMgr>(DbClass::Persist, "CDbPartMgr");
    CDbClassInfo::registerClass<CDbClass>(DbClass::None, "CDbClass");
    CDbClassInfo::registerClass<CDbSubclass>(DbClass::None, "CDbSubclass");
    CDbClassInfo::registerClass<CDbFreeListNode>(DbClass::None, "CDbFreeList");
    CDbClassInfo::registerClass<CDbInode>(DbClass::None, "CDbInode");
    CDbClassInfo::registerClass<CDbIDIndex>(DbClass::None, "CDbIDIndex");
    CDbClassInfo::registerClass<CDbIDList>(DbClass::None, "CDbIDList");
    CDbClassInfo::registerClass<CDbLongIndex>(DbClass::None, "CDbLongIndex");
    CDbClassInfo::registerClass<CDbStringIndex>(DbClass::None, "CDbStringIndex");
    // With no factory the ID is known to lookup, but create raises an error for it.
    CDbClassInfo::registerClass(DbClass::Laundry, DbClass::None, "CDbLaundry", nullptr);
}

} // namespace quillet
