#pragma once

#include "commands/properties/CResetValues.h"
#include "windows/book/QuestionProperties.h"

namespace quillet {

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
