#pragma once

#include "objectstore/CDbBlobData.h"
#include "util/MString.h"

namespace quillet {

/// A string field of a persistent object: a blob that holds the text's stored form.
/// The text is handed out by value, so no purge can pull it from under a caller.
class MPersistentString final : public CDbBlobData {
public:
    explicit MPersistentString(CDbPersist* owner) : CDbBlobData(owner) {}

    [[nodiscard]] MString get() const;
    operator MString() const { return get(); }
    [[nodiscard]] bool isEmpty() const;

    /// Marks the owner changed, unless the text is the same.
    MPersistentString& operator=(const MString& text);
    MPersistentString& operator=(const MPersistentString& other) { return *this = other.get(); }

    /// The Mac OS Roman form, which is what string indexes and selectors see.
    [[nodiscard]] std::string asText() const override;
};

} // namespace quillet
