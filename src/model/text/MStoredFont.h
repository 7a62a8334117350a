#pragma once

#include "model/base/MRecord.h"
#include "model/text/MFont.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

/// An `MFont` as a field of a persistent object.
class MStoredFont {
public:
    explicit MStoredFont(CDbPersist* owner) : fontName_(owner), displayName_(owner) {}

    /// The names of retired fonts come back as those of their successors.
    MFont get() const;
    /// Marks the owner changed.
    void set(const MFont& font);
    /// Files before version 3 measured their styles larger.
    void convertSize(const CDbFormat& from);

    void listFields(RecordFields& record);

private:
    MPersistentString fontName_;
    MPersistentString displayName_;
    MFont rest_; ///< All but the names.
};

} // namespace quillet
