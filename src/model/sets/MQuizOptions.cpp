/*
 * Copies a quiz's delivery settings and lists them for storage; the listing order sets the
 * record's layout, so the flags and shorts are split around the reference.
 */
#include "model/sets/MQuizOptions.h"

namespace quillet {

void MQuizOptions::copyFrom(const CDbPersist& other) {
    MRecord::copyFrom(other);
    const auto& source = static_cast<const MQuizOptions&>(other);
    strings_ = source.strings_;
    reference_.copyFrom(source.reference_);
    setValues(source.values_);
}

void MQuizOptions::listFields(RecordFields& record) {
    record(strings_, values_.leadingFlags, values_.numbers, values_.firstShort, values_.previewPlatform);
    record(reference_, values_.trailingFlags, values_.lastShort);
    if (record.since(9)) record(values_.extras);
}

} // namespace quillet
