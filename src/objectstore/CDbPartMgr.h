/*
 * Joins a persistent object to a single CDbPartList, which enrols with it on construction and
 * follows its life in the store from then on.
 */
#pragma once

#include "objectstore/CDbPartList.h"
#include "objectstore/CDbPersist.h"

namespace quillet {

/// A persistent object with one list of parts.
class CDbPartMgr : public CDbPersist {
public:
    static constexpr ClassID kClassID = DbClass::PartMgr;

    // The list may take `this` here because the CDbPersist base, where members enrol, is already
    // constructed. The order is not stored, so it must be given again for each object.
    explicit CDbPartMgr(ClassID memberClass = DbClass::Persist, CDbPartList::Order order = CDbPartList::Order::Sorted)
        : parts_(this, memberClass, order) {}

    [[nodiscard]] CDbPartList& getParts() { return parts_; }
    [[nodiscard]] const CDbPartList& getParts() const { return parts_; }

    [[nodiscard]] ClassID getClassID() const override { return kClassID; }
    [[nodiscard]] std::uint32_t getFileLength(const CDbFormat& format) const override;
    void readObject(CDbStream& stream) override;
    void writeObject(CDbStream& stream) const override;
    void copyFrom(const CDbPersist& other) override;

private:
    CDbPartList parts_;
};

} // namespace quillet
