#pragma once

#include "model/outline/MNode.h"

namespace quillet {

/// What the question nodes of testbanks and tests share: each owns one question, and answers for the rows that a
/// window shows beneath it (the answers, and one kind of resource) by working on that question.
class MQuestionLeaf : public MNode {
public:
    MString getName() const override { return {}; }
    void setName(const MString&) override {}

    bool holdsContent() const override { return true; }
    /// Also makes this node the question's owning node.
    MRefPtr<CDbPersist> getContent() const override;
    ObjectID getContentID() const override { return content_.getID(); }
    MRefPtr<CDbPersist> setContent(MRefPtr<CDbPersist> content) override;
    void releaseContent() override { content_.clear(); }
    bool hasUnloadedText() const override;
    void closeTextDocuments() override;
    int questionCount() const override { return 1; }

    bool acceptsChild(const MNode& row) const override;
    /// An answer row without an answer is given a new one.
    void insertChildAt(MNode& row, InsertPlace place, const MNode* reference = nullptr) override;
    void removeChild(MNode& row) override;
    MRefPtr<MNode> previousSibling(const MNode& row) const override { return answerRowBeside(row, -1); }
    MRefPtr<MNode> nextSibling(const MNode& row) const override { return answerRowBeside(row, +1); }

    void copyFrom(const CDbPersist& other) override;

protected:
    void listFields(RecordFields& record) override;

    /// The class of the resource that can stand in a row beneath the question.
    virtual ClassID rowResourceClass() const = 0;
    virtual void setRowResource(MQuestion& question, const MString& uniqueName) = 0;

private:
    void insertAnswerRow(MQuestion& question, MNode& row, InsertPlace place, const MNode* reference);
    MRefPtr<MNode> answerRowBeside(const MNode& row, int offset) const;

    CDbIDRef content_{this};
};

} // namespace quillet
