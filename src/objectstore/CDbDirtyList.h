#pragma once

#include "objectstore/CDbPersist.h"

#include <vector>

namespace quillet {

/// The objects of one store that the next commit has to deal with: exactly those whose level is not Clean.
/// The list holds each of them, which is what keeps changed objects from being purged.
class CDbDirtyList {
public:
    using Laundry = std::vector<MRefPtr<CDbPersist>>;

    CDbDirtyList() = default;
    ~CDbDirtyList() { clear(); }
    CDbDirtyList(const CDbDirtyList&) = delete;
    CDbDirtyList& operator=(const CDbDirtyList&) = delete;

    /// Combines `level` with the one that the object has: a new object stays new when it changes, and is forgotten
    /// when it is removed.
    void recordChange(CDbPersist& object, DirtyLevel level);
    /// Takes the object off whichever list holds it. The caller must hold the object.
    static void unlist(CDbPersist& object);
    /// Declares every object clean.
    void clear();

    /// In no particular order.
    [[nodiscard]] const Laundry& getLaundry() const { return laundry_; }

private:
    Laundry laundry_;
};

} // namespace quillet
