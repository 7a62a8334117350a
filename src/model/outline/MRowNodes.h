#pragma once

#include "model/outline/MNode.h"

namespace quillet {

class MAnswer;
class MResource;

/// A leaf that lets an outline show something other than a question. Windows make such rows without storing them:
/// `setContent` gives a row the store of its content.
class MRowNode : public MNode {
public:
    MString getIDLabel() const override { return {}; }
    MString getName() const override { return {}; }
    void setName(const MString&) override {}

    bool holdsContent() const override { return true; }
    ObjectID getContentID() const override { return content_.getID(); }
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist> content) override;
    int questionCount() const override { return 1; }

    /// This lock is stored.
    bool isLocked() const override { return locked_; }
    void lock() override { change(locked_, true); }
    void unlock() override { change(locked_, false); }

    void copyFrom(const CDbPersist& other) override;

protected:
    void listFields(RecordFields& record) override;

    CDbIDRef content_{this};

private:
    bool locked_ = false;
};

class MResourceNode final : public MRowNode {
public:
    static constexpr ClassID kClassID = ModelClass::ResourceNode;

    MRefPtr<MResource> getResource() const;
    /// Answers the resource before.
    MRefPtr<MResource> setResource(MRefPtr<MResource> resource);

    MRefPtr<CDbPersist> getContent() const override;
    /// Imports the other node's resource into this node's store.
    MRefPtr<MObservable> copyContentFrom(const MNode& other) override;
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MResourceNode>(); }
    ClassID getClassID() const override { return kClassID; }
};

class MAnswerNode final : public MRowNode {
public:
    static constexpr ClassID kClassID = ModelClass::AnswerNode;

    /// An unstored row for the answer beneath the node of its question: the one it has, or a new one.
    static MRefPtr<MAnswerNode> rowFor(MAnswer& answer, MNode& questionNode);

    MRefPtr<MAnswer> getAnswer() const;
    /// Answers the answer before.
    MRefPtr<MAnswer> setAnswer(MRefPtr<MAnswer> answer);

    MRefPtr<CDbPersist> getContent() const override;
    /// Also makes this the answer's row.
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist> content) override;
    ClassID getContentClassID() const override { return ModelClass::Answer; }
    /// Overwrites this node's answer, which is made first when there is none.
    MRefPtr<MObservable> copyContentFrom(const MNode& other) override;
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MAnswerNode>(); }
    ClassID getClassID() const override { return kClassID; }
};

} // namespace quillet
