/*
 * Shuffles the answers of the chosen questions, saves, and then tells the observers. The nodes
 * come from the selection, or from the top node when that is empty or not wanted, and each is
 * resolved to its questions before any is shuffled. Matching questions have a shuffle of their
 * own.
 */
#include "windows/ShuffleAnswers.h"

#include "model/base/ChangeBatch.h"
#include "model/documents/MDocument.h"
#include "model/outline/MRowNodes.h"
#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "shell/CDatabaseSave.h"
#include "shell/CommandTable.h"
#include "windows/VPrintableWindow.h"

namespace quillet {

bool CShuffleAnswers::doIt() {
    ChangeBatch batch;
    NodeList chosen = scope_ == Scope::Selection ? window_.getSelectedNodes() : NodeList{};
    if (chosen.isEmpty()) chosen.add(window_.getProblemSet()->getTopNode());

    for (const auto& node : chosen) {
        NodeList questions;
        if (dynamic_cast<const MAnswerNode*>(node.get()))
            questions.add(node->getParent());
        else
            node->collectContentNodes(questions);
        for (const auto& each : questions) {
            const auto question = each->getQuestion();
            if (!question) continue;
            question->getType() == QuestionType::Matching ? question->shuffleMatchingAnswers()
                                                          : question->scrambleAnswers();
            // Every shuffled question is shown afresh, not only the last one.
            batch.addModified(each);
        }
    }
    window_.markModified();
    const bool saved = runCommand<CDatabaseSave>(window_.getProblemSet());
    // The window stays marked as modified if the save failed or the document has a working copy.
    if (saved && !window_.getDocument()->hasWorkingCopy()) window_.markSaved();
    // Runs after a failed save too, since the questions in memory have their new order either way.
    batch.commit();
    return saved;
}

void registerShuffleAnswersCommand() {
    CommandTable::add<VPrintableWindow>(
        Cmd::ScrambleAnswers,
        [](VPrintableWindow& window) {
            // Stores what is being typed and leaves its question selected, so the command shuffles
            // that one.
            window.endEditing();
            window.run<CShuffleAnswers>(window, CShuffleAnswers::Scope::Selection);
        },
        [](VPrintableWindow& window) { return window.isEditable() && window.getProblemSet() != nullptr; });
}

} // namespace quillet
