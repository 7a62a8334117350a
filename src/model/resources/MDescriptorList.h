#pragma once

#include "model/base/MRecord.h"
#include "model/base/ModelClasses.h"
#include "model/question/QuestionType.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

class MStringResource;

/// The names under which one store files the values of its five descriptors, and the labels shown for them.
class MDescriptorList final : public MRecord<> {
public:
    static constexpr ClassID kClassID = ModelClass::DescriptorList;

    /// "Topic", "Skill", "Objective", "User1" or "User2".
    static MString defaultName(Descriptor descriptor);

    MString getName(Descriptor descriptor) const;
    void setName(Descriptor descriptor, const MString& name);
    /// The name, unless a label was set.
    MString getLabel(Descriptor descriptor) const;
    void setLabel(Descriptor descriptor, const MString& label);
    MRefPtr<MStringResource> findLabelResource(Descriptor descriptor, bool create) const;

    ClassID getClassID() const override { return kClassID; }
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override { record(names_); }

    /// The last five are spare.
    std::array<MPersistentString, 10> names_ = membersOf<MPersistentString, 10>(this);
};

} // namespace quillet
