/*
 * Builds the values for a single property or type and leaves it to CResetValues to write them into
 * the questions. The nodes are fixed when the command is made and replace the window's selection
 * through collectNodes. Before anything changes, prepare asks for consent if more than one
 * question is counted.
 */
#include "commands/properties/CSetQuestionProperty.h"

namespace quillet {
namespace {

// Only the named member is filled, so apply leaves the other properties alone. A 0 or an empty
// text still counts as present and is written: "abc" for the difficulty sets it to 0.
QuestionValues valuesFor(QuestionProperty property, const MString& text) {
    switch (property) {
    case QuestionProperty::Difficulty: return {.difficulty = text.toLong().value_or(0)};
    case QuestionProperty::PageReference: return {.pageReference = text};
    case QuestionProperty::Workspace: return {.workspace = text.toLong().value_or(0)};
    case QuestionProperty::Topic: return {.descriptors = {{Descriptor::Topic, text}}};
    case QuestionProperty::Skill: return {.descriptors = {{Descriptor::Skill, text}}};
    case QuestionProperty::Objective: return {.descriptors = {{Descriptor::Objective, text}}};
    case QuestionProperty::User1: return {.descriptors = {{Descriptor::User1, text}}};
    case QuestionProperty::User2: return {.descriptors = {{Descriptor::User2, text}}};
    case QuestionProperty::Instruction: return {.instructionName = text};
    }
    return {};
}

} // namespace

CSetQuestionProperty::CSetQuestionProperty(VDocumentWindow& window, NodeList nodes, QuestionProperty property,
                                           const MString& text)
    : CResetValues(window, valuesFor(property, text)), nodes_(std::move(nodes)) {}

CSetQuestionProperty::CSetQuestionProperty(VDocumentWindow& window, NodeList nodes, QuestionType type)
    : CResetValues(window, {.type = type}), nodes_(std::move(nodes)) {}

bool CSetQuestionProperty::prepare() {
    int count = 0;
    // Adds up the counts of all nodes, so one container with five questions asks just as five
    // single questions do. A total of 0 or 1 goes ahead unasked.
    for (const MRefPtr<MNode>& node : nodes_) count += node->questionCount();
    return count <= 1 ||
           kit::askOkCancel("This will affect all selected questions.  Select OK if you wish to continue.");
}

} // namespace quillet
