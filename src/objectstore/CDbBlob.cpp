/*
 * Each operation handles the CDbPersist part first and the blob member second, so a record holds
 * the base fields followed by the blob's mark and length.
 */
#include "objectstore/CDbBlob.h"

namespace quillet {

std::uint32_t CDbBlob::getFileLength(const CDbFormat& format) const {
    return CDbPersist::getFileLength(format) + CDbBlobData::kFileLength;
}

void CDbBlob::readObject(CDbStream& stream) {
    CDbPersist::readObject(stream);
    blob_.readObject(stream);
}

void CDbBlob::writeObject(CDbStream& stream) const {
    CDbPersist::writeObject(stream);
    blob_.writeObject(stream);
}

void CDbBlob::copyFrom(const CDbPersist& other) {
    CDbPersist::copyFrom(other);
    // A reference cast throws std::bad_cast if `other` is not a CDbBlob.
    blob_.copyFrom(dynamic_cast<const CDbBlob&>(other).blob_);
}

} // namespace quillet
