/*
 * Connects the property and search commands to the windows. Two hooks in documentWindowCommands
 * let window code set a property or a type without knowing the command class, while the command
 * table holds the menu commands with the tests for when they apply. Changes of a property or type
 * end in CSetQuestionProperty; searching and reverting work on the window's problem set.
 */
#include "commands/properties/PropertyCommands.h"

#include "commands/properties/CSearch.h"
#include "commands/properties/CSetQuestionProperty.h"
#include "model/question/MQuestion.h"
#include "model/sets/MBook.h"
#include "shell/CommandTable.h"
#include "widgets/DModalDialog.h"
#include "windows/DocumentWindowCommands.h"
#include "windows/VPrintableWindow.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

/// Asks for one of the eight types and gives it to the question; nothing happens when it keeps its type.
void changeType(VPrintableWindow& window) {
    // The current node may be missing or hold no question, and both cases end here without a
    // dialog.
    const auto node = window.getCurrentQuestionNode();
    const auto question = node ? node->getQuestion() : nullptr;
    if (!question) return;
    // A local copy that the dialog edits, so that the question keeps its type until the command
    // runs and the two can be compared afterwards.
    QuestionType type = question->getType();
    DModalDialog dialog{"DChangeType"};
    dialog.mapChoice(type, {{"CRButMultipleChoice", QuestionType::MultipleChoice},
                            {"CRButTrueFalse", QuestionType::TrueFalse},
                            {"CRButBimodal", QuestionType::Bimodal},
                            {"CRButShortAnswer", QuestionType::ShortAnswer},
                            {"CRButMultiplePart", QuestionType::MultiplePart},
                            {"CRButEssay", QuestionType::Essay},
                            {"CRButMatching", QuestionType::Matching},
                            {"CRButVocabulary", QuestionType::Vocabulary}});
    // Leaving here on an unchanged type keeps the question from being recorded as modified, and a
    // question in a test from being marked as edited. The mark below also depends on the result of
    // the run, and on the window being a test window.
    if (!dialog.run() || type == question->getType()) return;
    // Another type is an edit of the question's own, as much as new text is.
    if (window.run<CSetQuestionProperty>(window, NodeList{node}, type) && dynamic_cast<VExamWin*>(&window))
        VExamWin::markQuestionEdited(*node);
}

} // namespace

void registerPropertyCommands() {
    // The hooks are assigned, not added, so a later assignment to the same member replaces these.
    DocumentWindowCommands& windows = documentWindowCommands();
    windows.setProperty = [](VDocumentWindow& window, NodeList nodes, QuestionProperty property, const MString& text) {
        runCommand<CSetQuestionProperty>(window, std::move(nodes), property, text);
    };
    windows.setType = [](VDocumentWindow& window, NodeList nodes, QuestionType type) {
        runCommand<CSetQuestionProperty>(window, std::move(nodes), type);
    };
    // Exactly one selected question is required, since the dialog starts from the type of a single
    // question.
    CommandTable::add<VPrintableWindow>(Cmd::ChangeType, changeType, [](VPrintableWindow& window) {
        return window.isEditable() && window.getSelectedQuestionNodes().count() == 1;
    });
    // Applies only where the problem set is an MBook; a missing problem set fails the same cast.
    CommandTable::add<VPrintableWindow>(
        Cmd::SearchTestbank, [](VPrintableWindow& window) { runCommand<CSearch>(window); },
        [](VPrintableWindow& window) { return dynamic_cast<const MBook*>(window.getProblemSet().get()) != nullptr; });
    CommandTable::add<VPrintableWindow>(
        Cmd::RevertSearch, [](VPrintableWindow& window) { runCommand<CRevertSearch>(window, window.getProblemSet()); },
        [](VPrintableWindow& window) {
            // Tested again by CRevertSearch when it runs, so the command does nothing if the
            // search can no longer be taken back by then.
            const auto problemSet = window.getProblemSet();
            return problemSet && canRevertSearch(*problemSet);
        });
}

} // namespace quillet
