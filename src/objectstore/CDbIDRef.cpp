#include "objectstore/CDbIDRef.h"

#include "objectstore/CDbStore.h"
#include "objectstore/DbRecord.h"
#include "objectstore/index/CDbClassIndex.h"
#include "objectstore/stream/CDbStream.h"

#include <utility>

namespace quillet {

MRefPtr<CDbPersist> CDbIDRef::resolve(ClassID family) const {
    if (object_ || id_ == 0 || !getOwner()) return object_;
    CDbStore* store = getOwner()->getHomeStore();
    if (!store) return nullptr;
    // The model lets go of what a reference names after each use, and asks again soon after.
    const CDbClassIndex& index = store->getClassIndex();
    if (found_.object && found_.family == family && found_.generation == index.getFindGeneration())
        return object_ = found_.object;
    const MRefPtr<CDbPersist> owner{getOwner()}; // Loading may purge.
    object_ = store->findByID(family, id_);
    // Once found, the object is in the store's cache, whether it was loaded before or has been loaded now.
    found_ = {object_.get(), index.getFindGeneration(), family};
    return object_;
}

void CDbIDRef::forget() const {
    clear();
    found_ = {};
}

void CDbIDRef::setObject(MRefPtr<CDbPersist> object) {
    if (object && getOwner()) DbRecord::shareHome(*getOwner(), *object);
    id_ = object ? object->getID() : 0;
    object_ = std::move(object);
    found_ = {};
}

void CDbIDRef::setID(ObjectID id) {
    id_ = id;
    object_.reset();
    found_ = {};
}

void CDbIDRef::copyFrom(const CDbIDRef& other) {
    const ObjectID id = other.getID();
    setObject(other.getObject());
    id_ = id;
}

bool CDbIDRef::clear() const {
    id_ = getID();
    return static_cast<bool>(std::exchange(object_, nullptr));
}

bool CDbIDRef::purge() {
    const bool findable =
        object_ && object_->isStored() && getOwner() && getOwner()->getHomeStore() == object_->getStore();
    if (findable) clear();
    return !object_;
}

void CDbIDRef::readObject(CDbStream& stream) {
    setID(stream.readULong());
}

void CDbIDRef::writeObject(CDbStream& stream) const {
    stream.writeULong(getID());
}

} // namespace quillet
