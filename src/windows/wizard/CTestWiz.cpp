/*
 * Makes a paper test from questions the user picks out of a testbank: prepare collects the choice
 * and the name, and doIt needs both.
 */
#include "windows/wizard/CTestWiz.h"

#include "commands/files/CNewExamCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "platform/kit/EventLoop.h"
#include "windows/test/VExamWin.h"
#include "windows/wizard/DTestWizard.h"

namespace quillet {

// Returns false, so there is nothing to do, without a testbank, on cancel, or when no question was
// chosen.
bool CTestWiz::prepare() {
    const auto testbank = testbankNode_ ? testbankNode_->getProblemSet() : nullptr;
    if (!testbank) return false;
    DTestWizard dialog{*testbank};
    if (!dialog.run()) return false;
    chosenQuestions_ = dialog.getChosenQuestions();
    testName_ = dialog.getTestName();
    if (chosenQuestions_.isEmpty()) kit::inform("Sorry, there are not any questions to transfer to an exam.");
    return !chosenQuestions_.isEmpty();
}

bool CTestWiz::doIt() {
    VExamWin* test = nullptr;
    // The command hands back the new window through `test`, which the transfer then fills.
    if (!runCommand<CNewExamCommand>(TestKind{TestType::Paper}, testName_, &test)) return false;
    kit::flushUpdates();
    return runCommand<CTransferCommand>(*test, chosenQuestions_);
}

} // namespace quillet
