/*
 * Defines a resource whose whole content is one stored string, which serves as value, description
 * and content size alike. Changes go through `setString`, which also marks the resource as
 * modified.
 */
#pragma once

#include "model/resources/MResource.h"

namespace quillet {

/// A value of a descriptor, or a descriptor's label.
class MStringResource final : public MResource {
public:
    static constexpr ClassID kClassID = ModelClass::StringResource;

    MStringResource() = default;
    MStringResource(const MString& uniqueName, const MString& category) : MResource(uniqueName, category) {}
    // `duplicate` uses this to copy under another name; the base handles the name and its own
    // strings, and the value is added here.
    MStringResource(const MString& newName, const MStringResource& source) : MResource(newName, source) {
        value_ = source.value_;
    }

    MString getString() const { return value_; }
    void setString(const MString& value);

    MString getDescription() const override { return value_; }
    /// Only `setString` changes the value.
    void setDescription(const MString&) override {}
    std::int32_t getContentSize() const override { return getString().length(); }
    bool isEquivalent(const MResource& other) const override;
    MRefPtr<MResource> duplicate(MDocument& target, const MString& newName) const override;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    // Fields are recorded after those of the base.
    void listFields(RecordFields& record) override;

    MPersistentString value_{this};
};

} // namespace quillet
