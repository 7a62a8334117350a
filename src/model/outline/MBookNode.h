#pragma once

#include "model/outline/MQuestionLeaf.h"

namespace quillet {

/// Holds one question of a testbank, and is indexed under that question's values. Its resource row is the instruction.
class MBookNode final : public MQuestionLeaf {
public:
    static constexpr ClassID kClassID = ModelClass::BookNode;

    /// "ALG 1.2-3" for the third question of section 2 of chapter 1, with a "+" when the teacher wrote it.
    MString getIDLabel() const override;
    bool isIncluded() const override { return included_; }
    void setIncluded(bool included) override { included_ = included; }
    MRefPtr<MNode> newSiblingNode() const override { return dbNew<MBookNode>(); }

    ClassID getClassID() const override { return kClassID; }

private:
    ClassID rowResourceClass() const override { return ModelClass::InstructionResource; }
    void setRowResource(MQuestion& question, const MString& uniqueName) override;

    bool included_ = true;
};

} // namespace quillet
