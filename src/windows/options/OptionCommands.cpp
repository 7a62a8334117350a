/*
 * Enters three commands in the command table, each with the action it runs and a condition on its
 * window. Test Options is tied to VExamWin, the other two to VPrintableWindow.
 */
#include "windows/options/OptionCommands.h"

#include "shell/CommandTable.h"
#include "windows/options/CTestOptions.h"
#include "windows/options/CTestbankOptions.h"
#include "windows/options/DQuestTypeHeader.h"
#include "windows/test/VExamWin.h"

namespace quillet {

void registerOptionCommands() {
    CommandTable::add<VExamWin>(
        Cmd::TestOptions, [](VExamWin& window) { runCommand<CTestOptions>(window); },
        [](VExamWin& window) { return window.isEditable(); });
    // isEditable() is asked first, so this condition dereferences getProblemSet() for editable
    // windows alone.
    CommandTable::add<VPrintableWindow>(
        Cmd::TestbankOptions, [](VPrintableWindow& window) { runCommand<CTestbankOptions>(window); },
        [](VPrintableWindow& window) { return window.isEditable() && window.getProblemSet()->isBook(); });
    CommandTable::add<VPrintableWindow>(
        Cmd::QuestionTypeHeaders, [](VPrintableWindow& window) { DQuestTypeHeader::edit(window.getProblemSet()); },
        [](VPrintableWindow& window) { return window.isEditable(); });
}

} // namespace quillet
