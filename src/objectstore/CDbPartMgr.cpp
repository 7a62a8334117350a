/*
 * Passes each record operation to CDbPersist first and then to the part list, so lengths, reading
 * and writing agree on that order.
 */
#include "objectstore/CDbPartMgr.h"

namespace quillet {

std::uint32_t CDbPartMgr::getFileLength(const CDbFormat& format) const {
    return CDbPersist::getFileLength(format) + CDbPartList::getFileLength(format);
}

void CDbPartMgr::readObject(CDbStream& stream) {
    CDbPersist::readObject(stream);
    parts_.readObject(stream);
}

void CDbPartMgr::writeObject(CDbStream& stream) const {
    CDbPersist::writeObject(stream);
    parts_.writeObject(stream);
}

void CDbPartMgr::copyFrom(const CDbPersist& other) {
    CDbPersist::copyFrom(other);
    // The cast throws std::bad_cast when `other` is no CDbPartMgr.
    parts_.copyFrom(dynamic_cast<const CDbPartMgr&>(other).parts_);
}

} // namespace quillet
