/*
 * Writes a set of optional values into the questions under the chosen nodes and reports whether
 * any question was reached. The nodes are first resolved to content leaves, and changeEachQuestion
 * then visits each question once. A new type goes through changeQuestionType, which also brings
 * the answers in line with it.
 */
#include "commands/properties/CResetValues.h"

#include "commands/properties/EachQuestion.h"
#include "model/question/MAnswer.h"
#include "model/question/MQuestion.h"

namespace quillet {

CResetValues::CResetValues(VDocumentWindow& window, QuestionValues values, MString name)
    : CDocumentCommand(std::move(name), window), values_(std::move(values)) {}

bool CResetValues::apply(ChangeBatch& batch) {
    NodeList leaves;
    for (const NodeList nodes = collectNodes(); const auto& node : nodes) {
        // A row stands for its question.
        auto holder = node;
        // Climbs from content that is not a question to the question above it; a container holds
        // no content and ends the climb at once.
        while (holder && holder->holdsContent() && holder->getContentClassID() != ModelClass::Question)
            holder = holder->getParent();
        if (holder) holder->collectContentNodes(leaves);
    }

    const auto changed = changeEachQuestion(leaves, getProgressText(), *this, batch, [this](MQuestion& question) {
        for (const auto& [descriptor, name] : values_.descriptors) question.setDescriptor(descriptor, name);
        if (values_.instructionName) question.setInstructionName(*values_.instructionName);
        if (values_.pageReference) question.setPageReference(*values_.pageReference);
        if (values_.difficulty) question.setDifficulty(*values_.difficulty);
        if (values_.workspace) question.setWorkspace(*values_.workspace);
        if (values_.points) question.setPoints(*values_.points);
        // The type comes after the workspace, so that a question turned into an essay with a
        // workspace of 0 still ends up with kEssayWorkspaceLines.
        if (values_.type && *values_.type != question.getType())
            changeQuestionType(question, *values_.type, getProblemSet());
    });
    // A cancelled run gives no count and is reported as false, like one that found no question.
    return changed.value_or(0) > 0;
}

void changeQuestionType(MQuestion& question, QuestionType type, MProblemSet& problemSet) {
    // Must come first, as hasChoices below is to answer for the new type.
    question.setType(type);
    if (type == QuestionType::Essay && question.getWorkspace() == 0) question.setWorkspace(kEssayWorkspaceLines);
    if (question.hasChoices())
        while (question.getAnswerCount() < 2) problemSet.newAnswer(&question);
    if (type == QuestionType::TrueFalse) return;
    if (question.getAnswerCount() == 0) problemSet.newAnswer(&question);
    // Positions count from 1: with the correct answer at 3, index 2 is taken out and put back at
    // 0, while the others keep their order.
    if (const int correct = question.findCorrectAnswer(); type == QuestionType::Vocabulary && correct > 1) {
        MRefArray<MAnswer> answers = question.getAnswers();
        const auto right = answers[correct - 1];
        answers.removeAt(correct - 1);
        answers.insertAt(right, 0);
        question.setAnswers(answers);
    } else if (question.countCorrectAnswers() == 0) {
        question.getAnswer(1)->setCorrect(true);
    }
}

} // namespace quillet
