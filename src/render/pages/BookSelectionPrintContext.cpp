/*
 * Adjusts the base context for printing a selection: it decides which selected questions show
 * their instruction and adds the part codes that the two public flags ask for.
 */
#include "render/pages/BookSelectionPrintContext.h"

#include "model/outline/MNode.h"
#include "model/question/MQuestion.h"
#include "model/resources/MFormattedTextResource.h"
#include "model/resources/MResourceManager.h"

namespace quillet {

namespace {

MRefPtr<MInstructionResource> instructionOf(const MNode* node) {
    const auto question = node ? node->getQuestion() : nullptr;
    const auto resources = question ? question->getResourceManager() : nullptr;
    return resources ? resources->getInstruction(question->getInstructionName()) : nullptr;
}

} // namespace

BookSelectionPrintContext::BookSelectionPrintContext(const BookDisplayContext& base, const NodeList& selection)
    : BookDisplayContext(base), selection_(selection.items()) {
    view = {};
}

BookSelectionPrintContext::~BookSelectionPrintContext() = default;

bool BookSelectionPrintContext::showInstruction(const MNode& node) const {
    const int index = selection_.indexOf(&node);
    // A node outside the selection follows the base's rule.
    if (index < 0) return BookDisplayContext::showInstruction(node);
    const auto instruction = instructionOf(&node);
    if (!instruction) return false;
    const auto previous = instructionOf(selection_.at(index - 1).get());
    // After a question with instruction A, another with A stays without, while one with B shows
    // it, as does one that follows a question with no instruction. Separate resources with
    // equivalent content count as the same.
    return !previous || (previous != instruction && !instruction->isEquivalent(*previous));
}

MString BookSelectionPrintContext::getPartCodes(const MNode* node) const {
    MString codes = BookDisplayContext::getPartCodes(node);
    if (correctFeedbackOnly) codes += PartCode::CorrectFeedbackOnly;
    if (evaluatedAnswers) codes += PartCode::EvaluatedAnswers;
    return codes;
}

} // namespace quillet
