/*
 * Registers the printing commands, each with the window type it serves and, where it does not
 * always apply, a test for that. Print is registered twice: document windows run the testbank
 * printing only while they show a book, and test windows run the exam printing.
 */
#include "commands/printing/PrintCommands.h"

#include "commands/printing/CPrintCameraCopyCommand.h"
#include "commands/printing/CPrintExam.h"
#include "commands/printing/CPrintTestbank.h"
#include "model/sets/MProblemSet.h"
#include "shell/CommandTable.h"
#include "windows/test/VExamWin.h"

namespace quillet {
namespace {

bool showsTestbank(VDocumentWindow& window) {
    const auto problemSet = window.getProblemSet();
    return problemSet && problemSet->isBook();
}

} // namespace

void registerPrintCommands() {
    CommandTable::add<VDocumentWindow>(
        Cmd::Print, [](VDocumentWindow& window) { runCommand<CPrintTestbank>(window); }, showsTestbank);
    CommandTable::add<VDocumentWindow>(
        Cmd::PrintCameraCopy, [](VDocumentWindow& window) { runCommand<CPrintCameraCopyCommand>(window); },
        [](VDocumentWindow& window) {
            // A single answer among the selected nodes rules the command out, even when questions
            // are selected with it.
            return showsTestbank(window) && !window.getSelectedNodes().isEmpty() &&
                   window.countSelected(ModelClass::Answer) == 0;
        });
    CommandTable::add<VExamWin>(Cmd::Print, [](VExamWin& window) { runCommand<CPrintExam>(window); });
}

} // namespace quillet
