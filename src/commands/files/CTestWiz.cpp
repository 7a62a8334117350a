#include "commands/files/CTestWiz.h"

#include "commands/files/CNewExamCommand.h"
#include "commands/structure/CTransferCommand.h"
#include "model/documents/MExamDocument.h"
#include "platform/kit/EventLoop.h"
#include "shell/VMainWin.h"
#include "windows/test/VExamWin.h"
#include "windows/wizard/DTestWizard.h"
#include "windows/wizard/QuestionPicker.h"

namespace quillet {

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
    VMainWin* main = VMainWin::instance();
    const auto document = main ? createExamDocument(TestKind{TestType::Paper}, testName_) : nullptr;
    if (!document) return false;
    auto& test = makeWindow<VExamWin>();
    test.setDocument(document);
    const bool filled =
        runCommand<CTransferCommand>(test, keptTogetherByShownType(*document->getProblemSet(), chosenQuestions_));

    // The test takes the document pane only now that it holds its copies: the window there may be the testbank's, and
    // its questions are gone once it has closed.
    chosenQuestions_ = {};
    testbankNode_ = nullptr;
    if (!main->dockWindow(test, VMainWin::Pane::Document)) return false;
    kit::flushUpdates();
    return filled;
}

} // namespace quillet
