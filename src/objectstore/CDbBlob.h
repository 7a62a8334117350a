/*
 * Makes a CDbBlobData usable as a persistent object in its own right: callers reach the bytes
 * through getBlob(), while the overrides carry the member along whenever the object is read,
 * written or copied.
 */
#pragma once

#include "objectstore/CDbBlobData.h"
#include "objectstore/CDbPersist.h"

namespace quillet {

/// A persistent object that is one block of bytes.
class CDbBlob : public CDbPersist {
public:
    static constexpr ClassID kClassID = DbClass::Blob;

    [[nodiscard]] CDbBlobData& getBlob() { return blob_; }
    [[nodiscard]] const CDbBlobData& getBlob() const { return blob_; }

    [[nodiscard]] ClassID getClassID() const override { return kClassID; }
    [[nodiscard]] std::uint32_t getFileLength(const CDbFormat& format) const override;
    void readObject(CDbStream& stream) override;
    void writeObject(CDbStream& stream) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    // Passing `this` lets the member find the store and mark this object changed.
    CDbBlobData blob_{this};
};

} // namespace quillet
