#pragma once

#include "model/outline/MNode.h"
#include "objectstore/MPersistentString.h"

namespace quillet {

/// A node that only groups others: the root of every outline, and a testbank's chapters and sections.
class MSectionNode final : public MNode {
public:
    static constexpr ClassID kClassID = ModelClass::SectionNode;

    explicit MSectionNode(const MString& name = {}) { name_ = name; }

    /// The problem set's title for the root, then "T 1" for a chapter and "T 1.2" below it.
    MString getIDLabel() const override;
    MString getName() const override { return name_; }
    void setName(const MString& name) override { name_ = name; }

    bool holdsContent() const override { return false; }
    MRefPtr<CDbPersist> getContent() const override { return nullptr; }
    ObjectID getContentID() const override { return getID(); }
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist>) override { return nullptr; }

    bool isIncluded() const override { return included_; }
    void setIncluded(bool included) override { included_ = included; }
    MRefPtr<MNode> newSiblingNode() const override;
    /// Question nodes, and only on the lowest level of sections.
    bool acceptsChild(const MNode& node) const override;

    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override;
    bool setValue(DbTag tag, const DbValue& value) override;
    void copyFrom(const CDbPersist& other) override;

private:
    void listFields(RecordFields& record) override;

    MPersistentString name_{this};
    bool included_ = true;
};

} // namespace quillet
