/*
 * Backs two dialogs by reading and setting check boxes by name: one gathers its marks for missed
 * and skipped questions into a string of flags, the other picks the practice or the exam form.
 * Toggle handlers keep dependent boxes in step with the control they depend on. The second dialog
 * copies its controls into fields, which its getters read.
 */
#include "export/html/HtmlTestDialogs.h"

#include "widgets/VProcRegistry.h"

namespace quillet {
namespace {

// The order fixes the place of each flag in the string: with only the first and fourth boxes
// checked it is "10010".
constexpr const char* kOptionBoxes[] = {"CCButQuestMissed", "CCButCorrAnsMiss", "CCButStuRespMiss", "CCButQuestSkip",
                                        "CCButCorrAnsSkip"};

} // namespace

DHtmExamOptions::DHtmExamOptions() : DModalDialog("CHtmExOp") {}

void DHtmExamOptions::setup() {
    for (const char* name : kOptionBoxes) {
        checkBox(name).setChecked(true);
        checkBox(name).setEnabled(true);
    }
}

MString DHtmExamOptions::getOptionFlags() const {
    MString flags;
    for (const char* name : kOptionBoxes) flags += checkBox(name).isChecked() ? "1" : "0";
    return flags;
}

void DHtmExamOptions::doShowMissedBut() {
    const bool shown = checkBox("CCButQuestMissed").isChecked();
    for (const char* name : {"CCButCorrAnsMiss", "CCButStuRespMiss"}) {
        checkBox(name).setEnabled(shown);
        checkBox(name).setChecked(shown);
    }
}

void DHtmExamOptions::doShowSkipBut() {
    const bool shown = checkBox("CCButQuestSkip").isChecked();
    checkBox("CCButCorrAnsSkip").setEnabled(shown);
    checkBox("CCButCorrAnsSkip").setChecked(shown);
}

void DHtmExamOptions::registerHandlers() {
    VProcRegistry::addCallbackProc("DHtmExamOptions::doShowMissedBut", &DHtmExamOptions::doShowMissedBut);
    VProcRegistry::addCallbackProc("DHtmExamOptions::doShowSkipBut", &DHtmExamOptions::doShowSkipBut);
}

DHtmExpt::DHtmExpt() : DModalDialog("CHtmExpt") {}

void DHtmExpt::doToggleRadioBut() {
    examForm_ = !radio("CRButPractice").isChecked();
    checkBox("CCButMissedQuest").setEnabled(examForm_);
}

void DHtmExpt::doOKBut() {
    // examForm_ is as the last toggle left it, or false when none came, so a box still checked
    // after a switch to practice gives false.
    showMissed_ = examForm_ && checkBox("CCButMissedQuest").isChecked();
    closeWith(DialogResult::Ok);
}

void DHtmExpt::doCancelBut() {
    closeWith(DialogResult::Cancel);
}

void DHtmExpt::registerHandlers() {
    VProcRegistry::addCallbackProc("DHtmExpt::doOKBut", &DHtmExpt::doOKBut);
    VProcRegistry::addCallbackProc("DHtmExpt::doCancelBut", &DHtmExpt::doCancelBut);
    VProcRegistry::addCallbackProc("DHtmExpt::doToggleRadioBut", &DHtmExpt::doToggleRadioBut);
}

} // namespace quillet
