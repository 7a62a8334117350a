/*
 * Sets, compares, copies and records the value of a string resource, with the `MResource` part
 * handled first wherever the base has one.
 */
#include "model/resources/MStringResource.h"

namespace quillet {

void MStringResource::setString(const MString& value) {
    value_ = value;
    markModified();
}

// The base has already matched the kind, so the other's description is its value.
bool MStringResource::isEquivalent(const MResource& other) const {
    return MResource::isEquivalent(other) && getString() == other.getDescription();
}

MRefPtr<MResource> MStringResource::duplicate(MDocument&, const MString& newName) const {
    return dbNew<MStringResource>(newName, *this);
}

void MStringResource::copyFrom(const CDbPersist& other) {
    MResource::copyFrom(other);
    value_ = static_cast<const MStringResource&>(other).value_;
}

void MStringResource::listFields(RecordFields& record) {
    MResource::listFields(record);
    record(value_);
}

} // namespace quillet
