/*
 * Enters two commands in the command table, each with the window type it serves, its action and
 * the test that allows it: instructions need an editable testbank window, information any
 * printable window with a problem set.
 */
#include "windows/lists/ListCommands.h"

#include "model/question/MQuestion.h"
#include "model/sets/MProblemSet.h"
#include "shell/CommandTable.h"
#include "windows/book/VBookWin.h"
#include "windows/lists/CDocumentInfo.h"
#include "windows/lists/VInstWin.h"

namespace quillet {
namespace {

void editInstruction(VBookWin& window) {
    const auto node = window.getCurrentQuestionNode();
    const auto question = node ? node->getQuestion() : nullptr;
    // Without a current question the command still runs, with an empty name.
    runCommand<CEditInstruction>(window, question ? question->getInstructionName() : MString{});
}

} // namespace

void registerListCommands() {
    CommandTable::add<VBookWin>(Cmd::Instruction, editInstruction,
                                [](VBookWin& window) { return window.isEditable(); });
    CommandTable::add<VPrintableWindow>(
        Cmd::DocumentInfo, [](VPrintableWindow& window) { runCommand<CDocumentInfo>(window.getProblemSet()); },
        [](VPrintableWindow& window) { return window.getProblemSet() != nullptr; });
}

} // namespace quillet
