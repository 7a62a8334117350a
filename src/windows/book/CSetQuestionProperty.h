#pragma once

#include "commands/properties/CResetValues.h"

namespace quillet {

/// What can be set from a text. The last six take a resource's unique name, or an empty one for none.
enum class QuestionProperty : DbTag {
    Difficulty = QuestionTag::Difficulty,
    PageReference,
    Workspace,
    Topic = QuestionTag::Topic,
    Skill = QuestionTag::Skill,
    Objective = QuestionTag::Objective,
    User1 = QuestionTag::User1,
    User2 = QuestionTag::User2,
    Instruction = QuestionTag::Instruction,
};

/// Gives one property to every question at or under some nodes, after asking when there are several.
class CSetQuestionProperty final : public CResetValues {
public:
    /// A text that should be a number, and is not, counts as 0.
    CSetQuestionProperty(VDocumentWindow& window, NodeList nodes, QuestionProperty property, const MString& text);
    CSetQuestionProperty(VDocumentWindow& window, NodeList nodes, QuestionType type);

private:
    bool prepare() override;
    NodeList collectNodes() const override { return nodes_; }

    NodeList nodes_;
};

} // namespace quillet
